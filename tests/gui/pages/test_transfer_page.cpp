// The memory page's transfer and erase, driven through an in-memory serial
// line: what the application sends, what it shows, what it writes.

#include "gui/SharedState.h"
#include "gui/pages/MemoryTransfer.h"
#include "support/PortMemory.h"
#include "core/session/ReplyDispatch.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/ColorProgress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kavorn;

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

// The memory page's controls, named as in the main window.
struct Page {
    QWidget form;
    QPushButton* fileButton;
    QLabel* fileLabel;
    QPushButton* startButton;
    QLabel* status;
    ColorProgress* bar;
    QPushButton* eraseButton;
    QTimer* endTimer;
    QTimer* memoryTimer;

    Page()
    {
        auto* client = new QWidget(&form);
        client->setObjectName("GroupBox_TransfertMemoire_Client");
        fileButton = named(new QPushButton("Nom du fichier", client), "Button_FichierTransfertMemoire");
        fileLabel = named(new QLabel("Aucun nom de fichier", client), "Label_NomFichierTransfertMemoire");
        startButton = named(new QPushButton("Démarrer le transfert", client), "Button_TransfertMemoire");
        startButton->setEnabled(false);
        status = named(new QLabel("Aucun transfert en cours", client), "Label_Transfert");
        bar = named(new ColorProgress(client), "ColorProgress_Transfert");
        bar->setMaxValue(72005);
        eraseButton = named(new QPushButton("Effacer la mémoire", &form), "Button_EffacerMemoire");
        endTimer = named(new QTimer(&form), "Timer_FinTransfert");
        endTimer->setInterval(2000);
        memoryTimer = named(new QTimer(&form), "Timer_Memoire");
        memoryTimer->setInterval(3000);
        memoryTimer->setSingleShot(true);
    }

    template <class T> static T* named(T* w, const char* name)
    {
        w->setObjectName(name);
        return w;
    }
    QPushButton* saveButton() const { return form.findChild<QPushButton*>("Button_EnregistrerTransfert"); }
    QLabel* estimate() const { return form.findChild<QLabel*>("Label_TransfertEstimation"); }
};

// The page, the link on an in-memory line, and the transfer behaviour with
// its dialogs replaced by scripted answers.
struct Bench {
    Page page;
    SharedState state;
    std::shared_ptr<MemoryPortFactory> ports = std::make_shared<MemoryPortFactory>();
    std::shared_ptr<MemoryLine> line = ports->line("COM1");
    SerialLink link{ports};
    int configurationReads = 0;
    MemoryTransfer transfer{page.form, state, link, [this] { ++configurationReads; }};

    QStringList fileAnswers;     // answers of the save dialog, in order
    int fileQuestions = 0;
    QStringList errors;
    bool eraseAnswer = false;
    int eraseQuestions = 0;
    bool discardAnswer = false;
    int discardQuestions = 0;
    qint64 now = 0;

    Bench()
    {
        transfer.chooseSaveFile = [this](const QString&) {
            ++fileQuestions;
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        };
        transfer.showError = [this](const QString& title, const QString& text) { errors << title + "|" + text; };
        transfer.confirmErase = [this] { ++eraseQuestions; return eraseAnswer; };
        transfer.confirmDiscard = [this] { ++discardQuestions; return discardAnswer; };
        transfer.clock = [this] { return now; };
        link.OnPacket = [this](SerialLink* l) {
            ReplyHandlers handlers;
            handlers.dump = [this](const QByteArray& p) { transfer.StoreDumpPacket(p); };
            DispatchReply(state.SessionMode, l->CurrentPacket(), handlers);
        };
        link.setDevice("COM1");
        link.OpenPort();
    }

    // Chooses `path` and starts a transfer of `records` records.
    void start(const QString& path, qint32 records)
    {
        state.TransferRecordCount = records;
        fileAnswers << path;
        page.fileButton->click();
        line->takeWritten();
        page.startButton->click();
    }
    // Sends the payloads as dump packets and waits until the last is stored.
    void send(const QList<QByteArray>& payloads)
    {
        const qint32 before = transfer.accounting().PacketCount();
        QByteArray wire;
        for (const QByteArray& p : payloads)
            wire += DumpPacket(p);
        line->inject(wire);
        QTRY_COMPARE_WITH_TIMEOUT(transfer.accounting().PacketCount(), before + qint32(payloads.size()), 5000);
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
    QTest::addColumn<qint32>("records");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<int>("barMaximum");
    QTest::newRow("empty memory") << 0 << QList<QByteArray>{QByteArray()} << 1;
    QTest::newRow("199 records") << 199 << QList<QByteArray>{QByteArray(199 * 6, '\x11')} << 1;
    QTest::newRow("200 records") << 200 << QList<QByteArray>{QByteArray(1200, '\x22'), QByteArray()} << 1;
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
    Bench b;
    b.start(path, records);

    QCOMPARE(b.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.link.framing(), DumpFraming());
    QCOMPARE(b.state.SessionMode, SessionMode::MemoryTransfer);
    QCOMPARE(b.state.TransferStage, TransferStage::Receiving);
    QCOMPARE(b.page.status->text(), QString("Transfert en cours..."));
    QCOMPARE(b.page.bar->MaxValue(), barMaximum);
    QVERIFY(b.page.bar->isVisibleTo(&b.page.form));
    QVERIFY(b.page.estimate()->text().startsWith("0 % – reste environ"));

    QByteArray expected;
    for (const QByteArray& p : payloads)
        expected += p;
    // Empty payloads are dropped by the dispatch, so they cannot be sent through
    // the line; they are stored directly like any delivered packet.
    for (const QByteArray& p : payloads) {
        if (p.isEmpty())
            b.transfer.StoreDumpPacket(p);
        else
            b.send({p});
    }
    QCOMPARE(b.state.SessionMode, SessionMode::Idle);
    QCOMPARE(b.state.TransferStage, TransferStage::AllReceived);
    QCOMPARE(b.page.bar->Progress(), barMaximum);
    QVERIFY(b.page.estimate()->text().startsWith("100 %"));
    // A packet after the last expected one is dropped and never reaches the file.
    b.line->inject(DumpPacket("late"));

    QTest::qWait(1500);
    QCOMPARE(b.page.status->text(), QString("Transfert en cours..."));
    QTRY_COMPARE_WITH_TIMEOUT(b.page.status->text(), QString("Transfert terminé !"), 3000);
    QCOMPARE(b.state.TransferStage, TransferStage::Written);
    QVERIFY(!b.page.bar->isVisibleTo(&b.page.form));
    QCOMPARE(ReadFile(path), expected);
    QVERIFY(b.page.startButton->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(b.page.status->text(), QString("Aucun transfert en cours"), 3000);
    QVERIFY(!b.page.startButton->isEnabled());
    QVERIFY(!b.page.endTimer->isActive());
    QCOMPARE(b.page.fileLabel->text(), path);
    QVERIFY(b.errors.isEmpty());
}

void TestTransferPage::fileDialogSetsTheModeEvenWhenCancelled()
{
    Bench b;
    b.page.fileButton->click();  // cancelled
    QCOMPARE(b.state.SessionMode, SessionMode::MemoryTransfer);
    QVERIFY(!b.page.startButton->isEnabled());
    QCOMPARE(b.page.fileLabel->text(), QString("Aucun nom de fichier"));
    QVERIFY(b.transfer.TransferFileName().isEmpty());

    // Data before a start are not taken for a transfer.
    b.transfer.StoreDumpPacket("stray");
    QCOMPARE(b.transfer.accounting().ByteCount(), 0);
    QCOMPARE(b.state.TransferStage, TransferStage::Written);

    b.fileAnswers << "/tmp/a.dat";
    b.page.fileButton->click();
    QVERIFY(b.page.startButton->isEnabled());
    QCOMPARE(b.page.fileLabel->text(), QString("/tmp/a.dat"));
    b.page.fileButton->click();  // cancelled again: the previous choice stays
    QCOMPARE(b.transfer.TransferFileName(), QString("/tmp/a.dat"));
    QVERIFY(b.page.startButton->isEnabled());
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
    Bench b;
    b.start(badPath, 450);
    const QList<QByteArray> payloads{QByteArray(1200, '\x01'), QByteArray(1200, '\x02'), QByteArray(600, '\x03')};
    b.send(payloads);
    b.transfer.Timer_FinTransfertTimer();

    QCOMPARE(b.errors.size(), 1);
    QVERIFY2(b.errors[0].contains("n'a pas été écrit") && b.errors[0].contains(badPath), qPrintable(b.errors[0]));
    QCOMPARE(b.page.status->text(), QString("Fichier non écrit !"));
    QVERIFY(!QFile::exists(badPath));
    QVERIFY(b.transfer.HasUnsavedImage());
    QCOMPARE(b.transfer.accounting().ByteCount(), 3000);
    QVERIFY(b.page.saveButton()->isVisibleTo(&b.page.form));
    // The failure stays on screen: the end timer no longer runs.
    QVERIFY(!b.page.endTimer->isActive());

    // A cancelled dialog changes nothing; another file then saves without a new transfer.
    b.page.saveButton()->click();
    QVERIFY(b.transfer.HasUnsavedImage());
    const QString good = dir.filePath("ailleurs.dat");
    b.fileAnswers << good;
    b.line->takeWritten();
    b.page.saveButton()->click();
    QCOMPARE(ReadFile(good), payloads[0] + payloads[1] + payloads[2]);
    QCOMPARE(b.line->written(), QByteArray());
    QCOMPARE(b.page.status->text(), QString("Données enregistrées !"));
    QVERIFY(!b.page.saveButton()->isVisibleTo(&b.page.form));
    QVERIFY(!b.transfer.HasUnsavedImage());
    QCOMPARE(b.page.fileLabel->text(), good);
    QCOMPARE(b.errors.size(), 1);
}

void TestTransferPage::stallIsReportedAndWhatArrivedCanBeSaved()
{
    QTemporaryDir dir;
    Bench b;
    b.start(dir.filePath("m.dat"), 1000);  // 6 packets expected
    b.send({QByteArray(1200, 'a')});

    // Nothing for 4.9 s: still in progress. At 5 s the watchdog reports it.
    b.now = 4900;
    QTest::qWait(700);
    QCOMPARE(b.page.status->text(), QString("Transfert en cours..."));
    b.now = 5000;
    QTRY_COMPARE_WITH_TIMEOUT(b.page.status->text(), QString("Bloqué : 1/6"), 2000);
    QVERIFY(b.page.estimate()->text().contains("1 200 octets"));
    QVERIFY(b.page.saveButton()->isVisibleTo(&b.page.form));
    QCOMPARE(b.state.SessionMode, SessionMode::MemoryTransfer);  // the protocol goes on

    // Packets come back: the transfer goes on.
    b.now = 9000;
    b.send({QByteArray(1200, 'b')});
    QCOMPARE(b.page.status->text(), QString("Transfert en cours..."));
    QVERIFY(!b.page.saveButton()->isVisibleTo(&b.page.form));

    // Stalls again; the user saves what arrived.
    b.now = 14000;
    QTRY_COMPARE_WITH_TIMEOUT(b.page.status->text(), QString("Bloqué : 2/6"), 2000);
    const QString partial = dir.filePath("partiel.dat");
    b.fileAnswers << partial;
    b.page.saveButton()->click();
    QCOMPARE(ReadFile(partial), QByteArray(1200, 'a') + QByteArray(1200, 'b'));
    QCOMPARE(b.state.SessionMode, SessionMode::Idle);
    QCOMPARE(b.state.TransferStage, TransferStage::Written);
    QCOMPARE(b.page.status->text(), QString("Données enregistrées !"));
    b.line->inject(DumpPacket("late"));
    QTest::qWait(100);
    QCOMPARE(ReadFile(partial).size(), 2400);
    QVERIFY(b.errors.isEmpty());
}

void TestTransferPage::restartAsksBeforeDroppingUnsavedData()
{
    QTemporaryDir dir;
    Bench b;
    b.start(dir.filePath("m.dat"), 1000);
    b.send({QByteArray(1200, 'a')});
    b.now = 6000;
    b.transfer.CheckStall();
    QVERIFY(b.transfer.HasUnsavedImage());

    b.line->takeWritten();
    b.discardAnswer = false;
    b.page.startButton->click();
    QCOMPARE(b.discardQuestions, 1);
    QCOMPARE(b.line->written(), QByteArray());
    QCOMPARE(b.transfer.accounting().ByteCount(), 1200);

    b.discardAnswer = true;
    b.page.startButton->click();
    QCOMPARE(b.discardQuestions, 2);
    QCOMPARE(b.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.transfer.accounting().ByteCount(), 0);
    QCOMPARE(b.page.status->text(), QString("Transfert en cours..."));

    // A plain restart while packets still flow asks nothing.
    b.send({QByteArray(6, 'x')});
    b.page.startButton->click();
    QCOMPARE(b.discardQuestions, 2);
}

void TestTransferPage::imageStopsAtItsCapacity()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dat");
    Bench b;
    b.start(path, RecordCapacity);
    const QByteArray block(10'000'000, '\x5A');
    b.transfer.StoreDumpPacket(block);
    b.transfer.StoreDumpPacket(block);           // exactly at the capacity
    b.transfer.StoreDumpPacket(QByteArray(6, 1));  // one record too many
    QCOMPARE(b.transfer.accounting().ByteCount(), 20'000'000);
    QCOMPARE(b.state.SessionMode, SessionMode::Idle);
    QCOMPARE(b.page.status->text(), QString("Transfert arrêté !"));
    b.transfer.StoreDumpPacket(QByteArray(6, 2));
    QCOMPARE(b.transfer.accounting().ByteCount(), 20'000'000);

    b.transfer.Timer_FinTransfertTimer();
    QCOMPARE(QFileInfo(path).size(), 20'000'000);
    QCOMPARE(b.page.status->text(), QString("Transfert incomplet !"));
    QCOMPARE(b.errors.size(), 1);
    QVERIFY2(b.errors[0].contains("20 000 000 octets"), qPrintable(b.errors[0]));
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
    Bench b;
    b.link.setFraming(DumpFraming());
    b.state.SessionMode = SessionMode::ContinuousAcquisition;
    b.eraseAnswer = answer;
    b.page.eraseButton->click();
    QCOMPARE(b.eraseQuestions, 1);
    QCOMPARE(b.line->written(), sent);
    QCOMPARE(b.link.framing(), TextReplyFraming());
    QCOMPARE(b.state.SessionMode, SessionMode::ContinuousAcquisition);  // the erase leaves the mode alone

    QTest::qWait(2500);
    QCOMPARE(b.configurationReads, 0);
    QTRY_COMPARE_WITH_TIMEOUT(b.configurationReads, 1, 1500);
    QTest::qWait(3500);
    QCOMPARE(b.configurationReads, 1);  // once only
    QVERIFY(!b.page.memoryTimer->isActive());
}

QTEST_MAIN(TestTransferPage)
#include "test_transfer_page.moc"
