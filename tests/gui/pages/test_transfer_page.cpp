// The memory page's transfer and erase in the real main window, connected to
// an instrument on an in-memory serial line: what the window sends, what it
// shows, what it writes. The session's clock is replaced so that a stall is
// shown without waiting five seconds.

#include "support/WindowFixture.h"

#include "gui/pages/MemoryPage.h"
#include "gui/pages/TransferGroup.h"
#include "gui/widgets/ColorProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::test;

namespace {

QByteArray DumpPacket(const QByteArray& payload)
{
    return DumpStartMarker() + payload + DumpStopMarker();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QByteArray CountField(qint32 records)
{
    return QByteArray::number(records).rightJustified(7, '0');
}

// A tick of a timer, run by hand instead of waiting for it.
void Tick(QTimer* timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// The main window connected to an instrument holding `records` records, its
// memory page's controls, and a session clock set by the test.
struct Bench {
    WindowFixture f;
    qint64 now = 0;
    bool connected = false;

    explicit Bench(qint32 records = 450)
    {
        f.session().clock = [this] { return now; };
        const QByteArray count = CountField(records);
        connected = f.connect(Reply("007", count.constData(), "14/03/2015", "21:30:00", "02:00:00"));
    }

    InstrumentSession& session() { return f.session(); }
    TransferAccounting& transfer() { return f.session().transfer(); }
    TransferGroup& group() { return f.window->memoryPage().transfer(); }
    QWidget& page() { return f.window->memoryPage(); }

    QPushButton* fileButton() { return f.c<QPushButton>("Button_FichierTransfertMemoire"); }
    QLabel* fileLabel() { return f.c<QLabel>("Label_NomFichierTransfertMemoire"); }
    QPushButton* startButton() { return f.c<QPushButton>("Button_TransfertMemoire"); }
    QPushButton* saveButton() { return f.c<QPushButton>("Button_EnregistrerTransfert"); }
    QPushButton* eraseButton() { return f.c<QPushButton>("Button_EffacerMemoire"); }
    QLabel* status() { return f.c<QLabel>("Label_Transfert"); }
    QLabel* estimate() { return f.c<QLabel>("Label_TransfertEstimation"); }
    ColorProgress* bar() { return f.c<ColorProgress>("ColorProgress_Transfert"); }
    QTimer* endTimer() { return f.c<QTimer>("Timer_FinTransfert"); }
    QTimer* memoryTimer() { return f.c<QTimer>("Timer_Memoire"); }
    bool shown(QWidget* w) { return w->isVisibleTo(&page()); }

    // Chooses `path` and starts a transfer.
    void start(const QString& path)
    {
        f.prompts.files << path;
        fileButton()->click();
        f.line->takeWritten();
        startButton()->click();
    }

    // Sends the payloads as dump packets and waits until the last is stored.
    bool send(const QList<QByteArray>& payloads)
    {
        const qint32 before = transfer().PacketCount();
        QByteArray wire;
        for (const QByteArray& p : payloads)
            wire += DumpPacket(p);
        f.line->inject(wire);
        return QTest::qWaitFor([&] { return transfer().PacketCount() == before + qint32(payloads.size()); }, 5000);
    }
};

}  // namespace

class TestTransferPage : public QObject {
    Q_OBJECT
private slots:
    void transferWritesThePayloadsAndEndsOnTime_data();
    void transferWritesThePayloadsAndEndsOnTime();
    void fileDialogSetsTheModeEvenWhenCancelled();
    void failedWriteKeepsTheImageForASecondSave_data();
    void failedWriteKeepsTheImageForASecondSave();
    void stallIsReportedAndWhatArrivedCanBeSaved();
    void restartAsksBeforeDroppingUnsavedData();
    void imageStopsAtItsCapacity();
    void eraseAsksThenReadsTheStatusThreeSecondsLater_data();
    void eraseAsksThenReadsTheStatusThreeSecondsLater();
};

void TestTransferPage::transferWritesThePayloadsAndEndsOnTime_data()
{
    // An empty memory, or one of a multiple of 200 records, ends with a packet
    // holding one slot of erased memory.
    const QByteArray erased(6, '\xFF');
    QTest::addColumn<qint32>("records");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<int>("barMaximum");
    QTest::newRow("empty memory") << 0 << QList<QByteArray>{erased} << 1;
    QTest::newRow("199 records") << 199 << QList<QByteArray>{QByteArray(199 * 6, '\x11')} << 1;
    QTest::newRow("200 records") << 200 << QList<QByteArray>{QByteArray(1200, '\x22'), erased} << 1;
    // Payload lengths are not examined: 4 + 7 + 1 bytes make a 12-byte file.
    QTest::newRow("three odd payloads") << 450
        << QList<QByteArray>{QByteArray("\x01\x02\x03\x04", 4), QByteArray("\xBB\xBB\xBB\x00\x9A\x9B\x0D", 7),
                             QByteArray("\xFF", 1)}
        << 2;
}

void TestTransferPage::transferWritesThePayloadsAndEndsOnTime()
{
    QFETCH(qint32, records);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(int, barMaximum);
    QTemporaryDir dir;
    const QString path = dir.filePath("memoire.dat");
    {
        QFile old(path);  // an existing file is replaced without a question
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
    }
    Bench b(records);
    QVERIFY(b.connected);
    QCOMPARE(b.session().recordCount(), records);
    b.start(path);

    QCOMPARE(b.f.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.session().mode(), SessionMode::MemoryTransfer);
    QCOMPARE(b.transfer().Stage(), TransferStage::Receiving);
    QCOMPARE(b.transfer().PacketsExpected(), records / 200 + 1);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QCOMPARE(b.bar()->MaxValue(), barMaximum);
    QVERIFY(b.shown(b.bar()));
    QVERIFY2(b.estimate()->text().startsWith("0 % – reste environ"), qPrintable(b.estimate()->text()));

    QByteArray expected;
    for (const QByteArray& p : payloads)
        expected += p;
    for (const QByteArray& p : payloads)
        QVERIFY(b.send({p}));
    QCOMPARE(b.session().mode(), SessionMode::Idle);
    QCOMPARE(b.transfer().Stage(), TransferStage::AllReceived);
    QCOMPARE(b.bar()->Progress(), barMaximum);
    QVERIFY2(b.estimate()->text().startsWith("100 %"), qPrintable(b.estimate()->text()));
    // A packet after the last expected one is dropped and never reaches the file.
    b.f.line->inject(DumpPacket("late"));

    // The file is written two seconds after the last packet.
    QTest::qWait(1500);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QTRY_COMPARE_WITH_TIMEOUT(b.status()->text(), QString("Transfert terminé !"), 3000);
    QCOMPARE(b.transfer().Stage(), TransferStage::Written);
    QVERIFY(!b.shown(b.bar()));
    QCOMPARE(ReadFile(path), expected);
    QVERIFY(b.startButton()->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(b.status()->text(), QString("Aucun transfert en cours"), 3000);
    QVERIFY(!b.startButton()->isEnabled());
    QVERIFY(!b.endTimer()->isActive());
    QCOMPARE(b.fileLabel()->text(), path);
    QCOMPARE(b.f.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.f.prompts.messages(), QStringList());
}

void TestTransferPage::fileDialogSetsTheModeEvenWhenCancelled()
{
    QTemporaryDir dir;
    Bench b;
    QVERIFY(b.connected);
    b.fileButton()->click();  // cancelled
    QCOMPARE(b.f.prompts.fileDialogs.size(), 1);
    QCOMPARE(b.session().mode(), SessionMode::MemoryTransfer);
    QVERIFY(!b.startButton()->isEnabled());
    QCOMPARE(b.fileLabel()->text(), QString("Aucun nom de fichier"));
    QVERIFY(b.group().fileName().isEmpty());

    // Data before a start are not taken for a transfer.
    QSignalSpy handled(&b.session(), &InstrumentSession::dumpPacketHandled);
    b.f.line->inject("#stray%" + DumpPacket("stray"));
    QTest::qWait(100);
    QCOMPARE(handled.size(), 0);
    QCOMPARE(b.transfer().ByteCount(), 0);
    QCOMPARE(b.transfer().Stage(), TransferStage::Written);
    QCOMPARE(b.f.line->written(), QByteArray());

    const QString chosen = dir.filePath("a.dat");
    b.f.prompts.files << chosen;
    b.fileButton()->click();
    QVERIFY(b.startButton()->isEnabled());
    QCOMPARE(b.fileLabel()->text(), chosen);
    b.fileButton()->click();  // cancelled again: the previous choice stays
    QCOMPARE(b.group().fileName(), chosen);
    QCOMPARE(b.fileLabel()->text(), chosen);
    QVERIFY(b.startButton()->isEnabled());
    // The dialog opens on the file chosen before.
    QCOMPARE(b.f.prompts.fileDialogs.last().Start, chosen);

    // A name typed without an extension gets ".dat".
    b.f.prompts.files << dir.filePath("sans_extension");
    b.fileButton()->click();
    QCOMPARE(b.group().fileName(), dir.filePath("sans_extension.dat"));
    QCOMPARE(b.f.line->written(), QByteArray());
}

void TestTransferPage::failedWriteKeepsTheImageForASecondSave_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("read-only directory") << "readonly";
    QTest::newRow("parent is a plain file") << "file";
}

void TestTransferPage::failedWriteKeepsTheImageForASecondSave()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString badPath;
    if (where == "readonly") {
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(dir.filePath("ro/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this account writes into read-only directories (administrator)");
        }
        badPath = dir.filePath("ro/memoire.dat");
    } else {
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        badPath = dir.filePath("plain/memoire.dat");
    }
    Bench b(450);
    QVERIFY(b.connected);
    b.start(badPath);
    const QList<QByteArray> payloads{QByteArray(1200, '\x01'), QByteArray(1200, '\x02'), QByteArray(600, '\x03')};
    QVERIFY(b.send(payloads));
    QVERIFY(b.endTimer()->isActive());
    Tick(b.endTimer());

    const QStringList& warnings = b.f.prompts.warnings;
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains("n'a pas été écrit") && warnings[0].contains(badPath), qPrintable(warnings[0]));
    QCOMPARE(b.status()->text(), QString("Fichier non écrit !"));
    QVERIFY(!QFile::exists(badPath));
    QVERIFY(b.group().hasUnsavedImage());
    QCOMPARE(b.transfer().ByteCount(), 3000);
    QVERIFY(b.shown(b.saveButton()));
    // The failure stays on screen: the end timer no longer runs.
    QVERIFY(!b.endTimer()->isActive());

    // A cancelled dialog changes nothing; another file then saves without a new transfer.
    b.saveButton()->click();
    QVERIFY(b.group().hasUnsavedImage());
    QVERIFY(b.shown(b.saveButton()));
    const QString good = dir.filePath("ailleurs.dat");
    b.f.prompts.files << good;
    b.f.line->takeWritten();
    b.saveButton()->click();
    QCOMPARE(ReadFile(good), payloads[0] + payloads[1] + payloads[2]);
    QCOMPARE(b.f.line->written(), QByteArray());
    QCOMPARE(b.status()->text(), QString("Données enregistrées !"));
    QVERIFY(!b.shown(b.saveButton()));
    QVERIFY(!b.group().hasUnsavedImage());
    QCOMPARE(b.fileLabel()->text(), good);
    QCOMPARE(warnings.size(), 1);
}

void TestTransferPage::stallIsReportedAndWhatArrivedCanBeSaved()
{
    QTemporaryDir dir;
    Bench b(1000);  // 6 packets expected
    QVERIFY(b.connected);
    b.start(dir.filePath("m.dat"));
    QVERIFY(b.send({QByteArray(1200, 'a')}));

    // Nothing for 4.9 s: still in progress. At 5 s the stall check (every
    // 500 ms) reports it.
    b.now = 4900;
    QTest::qWait(700);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QVERIFY(!b.shown(b.saveButton()));
    b.now = 5000;
    QTRY_COMPARE_WITH_TIMEOUT(b.status()->text(), QString("Bloqué : 1/6"), 2000);
    QVERIFY2(b.estimate()->text().contains("1 200 octets"), qPrintable(b.estimate()->text()));
    QVERIFY(b.shown(b.saveButton()));
    QCOMPARE(b.session().mode(), SessionMode::MemoryTransfer);  // the protocol goes on

    // Packets come back: the transfer goes on.
    b.now = 9000;
    QVERIFY(b.send({QByteArray(1200, 'b')}));
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QVERIFY(!b.shown(b.saveButton()));

    // Stalls again; the user saves what arrived.
    b.now = 14000;
    QTRY_COMPARE_WITH_TIMEOUT(b.status()->text(), QString("Bloqué : 2/6"), 2000);
    const QString partial = dir.filePath("partiel.dat");
    b.f.prompts.files << partial;
    b.saveButton()->click();
    QCOMPARE(ReadFile(partial), QByteArray(1200, 'a') + QByteArray(1200, 'b'));
    QCOMPARE(b.session().mode(), SessionMode::Idle);
    QCOMPARE(b.transfer().Stage(), TransferStage::Written);
    QCOMPARE(b.status()->text(), QString("Données enregistrées !"));
    // Packets still on their way are no longer awaited.
    QSignalSpy handled(&b.session(), &InstrumentSession::dumpPacketHandled);
    b.f.line->inject(DumpPacket("late"));
    QTest::qWait(100);
    QCOMPARE(handled.size(), 0);
    QCOMPARE(ReadFile(partial).size(), 2400);
    QCOMPARE(b.f.prompts.messages(), QStringList());
}

void TestTransferPage::restartAsksBeforeDroppingUnsavedData()
{
    QTemporaryDir dir;
    Bench b(1000);
    QVERIFY(b.connected);
    b.start(dir.filePath("m.dat"));
    QVERIFY(b.send({QByteArray(1200, 'a')}));
    b.now = 6000;
    QTRY_VERIFY_WITH_TIMEOUT(b.group().hasUnsavedImage(), 2000);

    b.f.line->takeWritten();
    b.f.prompts.confirmAnswers << false;
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 1);
    QCOMPARE(b.f.line->written(), QByteArray());
    QCOMPARE(b.transfer().ByteCount(), 1200);
    QVERIFY(b.group().hasUnsavedImage());

    b.f.prompts.confirmAnswers << true;
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 2);
    QCOMPARE(b.f.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.transfer().ByteCount(), 0);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));

    // A plain restart while packets still flow asks nothing.
    QVERIFY(b.send({QByteArray(6, 'x')}));
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 2);
}

void TestTransferPage::imageStopsAtItsCapacity()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dat");
    Bench b(RecordCapacity);
    QVERIFY(b.connected);
    b.start(path);
    // An instrument gone wrong sends far more than its memory holds, in large
    // packets: twenty of a million bytes reach the capacity exactly, then one
    // record more is too many.
    QSignalSpy handled(&b.session(), &InstrumentSession::dumpPacketHandled);
    QByteArray wire;
    for (int i = 0; i < 20; ++i)
        wire += DumpPacket(QByteArray(1'000'000, '\x5A'));
    wire += DumpPacket(QByteArray(6, 1));
    b.f.line->inject(wire);
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 21, 20000);
    QCOMPARE(handled.last().at(0).value<StoreOutcome>(), StoreOutcome::Overflow);
    QCOMPARE(b.transfer().ByteCount(), 20'000'000);
    QCOMPARE(b.session().mode(), SessionMode::Idle);
    QCOMPARE(b.status()->text(), QString("Transfert arrêté !"));
    b.f.line->inject(DumpPacket(QByteArray(6, 2)));
    QTest::qWait(100);
    QCOMPARE(handled.size(), 21);
    QCOMPARE(b.transfer().ByteCount(), 20'000'000);

    // What fitted is written at the end tick.
    QVERIFY(b.endTimer()->isActive());
    Tick(b.endTimer());
    QCOMPARE(QFileInfo(path).size(), 20'000'000);
    QCOMPARE(b.status()->text(), QString("Transfert incomplet !"));
    QCOMPARE(b.f.prompts.warnings.size(), 1);
    QVERIFY2(b.f.prompts.warnings[0].contains("20 000 000 octets"), qPrintable(b.f.prompts.warnings[0]));
}

void TestTransferPage::eraseAsksThenReadsTheStatusThreeSecondsLater_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("No") << false << QByteArray();
    QTest::newRow("Yes") << true << QByteArray("$E\r\n");
}

void TestTransferPage::eraseAsksThenReadsTheStatusThreeSecondsLater()
{
    QFETCH(bool, answer);
    QFETCH(QByteArray, sent);
    Bench b(450);
    QVERIFY(b.connected);
    QCOMPARE(b.f.c<QLabel>("Label_NombreEnregistrementsMemoire")->text(), QString("450"));
    QVERIFY(b.session().pressRedButton(false, true));  // a stream runs
    b.f.line->takeWritten();

    b.f.prompts.confirmAnswers << answer;
    b.eraseButton()->click();
    QCOMPARE(b.f.prompts.questions, QStringList{"Valider l'effacement de la mémoire"});
    QCOMPARE(b.f.line->written(), sent);
    // The erase leaves the mode alone.
    QCOMPARE(b.session().mode(), SessionMode::ContinuousAcquisition);

    QTest::qWait(2500);
    QCOMPARE(b.f.line->written(), sent);
    QTRY_COMPARE_WITH_TIMEOUT(b.f.line->written(), sent + "$C?\r\n", 1500);
    QCOMPARE(b.session().mode(), SessionMode::Configuration);
    b.f.injectReply(Reply("007", answer ? "0000000" : "0000450", "14/03/2015", "21:30:00", "02:00:00"));
    QTRY_COMPARE(b.f.c<QLabel>("Label_NombreEnregistrementsMemoire")->text(), QString(answer ? "0" : "450"));
    QTest::qWait(1000);
    QCOMPARE(b.f.line->written(), sent + "$C?\r\n");  // once only
    QVERIFY(!b.memoryTimer()->isActive());
}

QTEST_MAIN(TestTransferPage)
#include "test_transfer_page.moc"
