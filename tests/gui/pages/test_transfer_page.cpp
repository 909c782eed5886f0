// The memory page's transfer and erase in the real main window, connected to
// an instrument on an in-memory serial line: what the window sends, what it
// shows, what it writes, and what it asks before received data could be
// lost. The session's clock is set by the test and the page's timers are
// ticked by hand, so nothing waits for the real intervals (one test keeps
// them, where the timing itself is checked).

#include "support/WindowFixture.h"

#include "gui/ObjectNames.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/TransferGroup.h"
#include "gui/widgets/ColorProgress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using namespace kavorn::test;

namespace {

const QString EraseQuestion = QStringLiteral("Valider l'effacement de la mémoire");

QByteArray wirePacket(const QByteArray& payload)
{
    return dumpStartMarker() + payload + dumpStopMarker();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QByteArray countField(qint32 records)
{
    return QByteArray::number(records).rightJustified(7, '0');
}

QByteArray replyWith(qint32 records)
{
    const QByteArray count = countField(records);
    return reply("007", count.constData(), "14/03/2015", "21:30:00", "02:00:00");
}

// A tick of a timer, run by hand instead of waiting for it.
void tick(QTimer* timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

enum class Timers { ByHand, Real };

// The main window connected to an instrument holding `records` records, its
// memory page's controls, and a session clock set by the test.
struct Bench {
    WindowFixture f;
    qint64 now = 0;
    bool connected = false;

    explicit Bench(qint32 records = 450, Timers timers = Timers::ByHand)
    {
        f.session().clock = [this] { return now; };
        if (timers == Timers::ByHand) {
            // Started as usual, but they only tick when the test says so.
            for (QTimer* t : {endTimer(), memoryTimer(), stallTimer()})
                t->setInterval(24 * 3600 * 1000);
        }
        connected = f.connect(replyWith(records));
    }

    InstrumentSession& session() { return f.session(); }
    MemoryDump& dump() { return f.session().memoryDump(); }
    TransferGroup& group() { return f.window->memoryPage().transfer(); }
    QWidget& page() { return f.window->memoryPage(); }

    QPushButton* fileButton() { return f.c<QPushButton>(names::TransferFileButton); }
    QLabel* fileLabel() { return f.c<QLabel>(names::TransferFileLabel); }
    QPushButton* startButton() { return f.c<QPushButton>(names::TransferButton); }
    QPushButton* saveButton() { return f.c<QPushButton>(names::SaveTransferButton); }
    QPushButton* eraseButton() { return f.c<QPushButton>(names::EraseMemoryButton); }
    QPushButton* connectButton() { return f.c<QPushButton>(names::ConnectButton); }
    QLabel* status() { return f.c<QLabel>(names::TransferStatusLabel); }
    QLabel* estimate() { return f.c<QLabel>(names::TransferEstimateLabel); }
    ColorProgress* bar() { return f.c<ColorProgress>(names::TransferProgress); }
    QTimer* endTimer() { return f.c<QTimer>(names::EndOfTransferTimer); }
    QTimer* memoryTimer() { return f.c<QTimer>(names::EraseTimer); }
    QTimer* stallTimer() { return f.c<QTimer>(names::StallTimer); }
    bool shown(QWidget* w) { return w->isVisibleTo(&page()); }

    // Chooses `path` and starts a transfer.
    void start(const QString& path)
    {
        f.prompts.files << path;
        fileButton()->click();
        f.line->takeWritten();
        startButton()->click();
    }

    // Bytes the dump has taken, in the transfer or after its end.
    qint64 taken() { return dump().streamBytes() + dump().lateBytes(); }

    // Sends the payloads as dump packets and waits until the dump has taken
    // every byte.
    bool send(const QList<QByteArray>& payloads)
    {
        QByteArray wire;
        for (const QByteArray& p : payloads)
            wire += wirePacket(p);
        return sendWire(wire);
    }
    bool sendWire(const QByteArray& wire)
    {
        const qint64 before = taken();
        f.line->inject(wire);
        return QTest::qWaitFor([&] { return taken() >= before + wire.size(); }, 20000);
    }

    // The instrument's status read again with `records`, as after an erase.
    bool reread(qint32 records)
    {
        QSignalSpy shownReply(&session(), &InstrumentSession::configurationReceived);
        session().readConfiguration();
        f.injectReply(replyWith(records));
        return shownReply.wait(5000) || shownReply.size() == 1;
    }

    // Starts a transfer into `path`, receives everything, and writes the file.
    bool transferAll(const QString& path, const QList<QByteArray>& payloads)
    {
        start(path);
        if (!send(payloads))
            return false;
        tick(endTimer());
        return status()->text() == QStringLiteral("Transfert terminé !");
    }
};

}  // namespace

class TestTransferPage : public QObject {
    Q_OBJECT
private slots:
    void transferWritesThePayloadsThenGoesIdle_data();
    void transferWritesThePayloadsThenGoesIdle();
    void endTimerKeepsItsRealIntervals();
    void fileDialogSetsTheModeEvenWhenCancelled();
    void readingsInFlightAreNoPartOfTheDump();
    void dumpLongerThanAnnouncedIsNotCalledDone_data();
    void dumpLongerThanAnnouncedIsNotCalledDone();
    void packetsOfOtherLengthsAreKeptAndSaid();
    void fileThatCannotBeCreatedIsSaidBeforeTheTransfer_data();
    void fileThatCannotBeCreatedIsSaidBeforeTheTransfer();
    void failedWriteKeepsTheImageForASecondSave();
    void stallIsReportedAndWhatArrivedCanBeSaved();
    void restartAsksBeforeDroppingUnsavedData();
    void leavingAsksWhatBecomesOfUnsavedData_data();
    void leavingAsksWhatBecomesOfUnsavedData();
    void savingIntoAnUnwritableFileStopsTheAction();
    void imageStopsAtItsCapacity();
    void eraseAsksThenReadsTheStatusAgain_data();
    void eraseAsksThenReadsTheStatusAgain();
    void eraseSaysWhenTheMemoryIsNotInAFile_data();
    void eraseSaysWhenTheMemoryIsNotInAFile();
};

void TestTransferPage::transferWritesThePayloadsThenGoesIdle_data()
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
    // The dump's stop marker inside the records is data.
    const QByteArray bright = QByteArray("\x00\x10\x00\x9A\x9B\x9C", 6).repeated(200);
    QTest::newRow("stop markers inside the records") << 450 << QList<QByteArray>{bright, bright, bright.left(300)} << 2;
}

void TestTransferPage::transferWritesThePayloadsThenGoesIdle()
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
    QCOMPARE(b.dump().stage(), TransferStage::Receiving);
    QCOMPARE(b.dump().packetsExpected(), records / 200 + 1);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QCOMPARE(b.bar()->maxValue(), barMaximum);
    QVERIFY(b.shown(b.bar()));
    QVERIFY2(b.estimate()->text().startsWith("0 % – reste environ"), qPrintable(b.estimate()->text()));
    QVERIFY(!b.endTimer()->isActive());

    QByteArray expected;
    for (const QByteArray& p : payloads)
        expected += p;
    for (const QByteArray& p : payloads) {
        // Ticks while receiving change nothing.
        tick(b.endTimer());
        QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
        QVERIFY(b.send({p}));
    }
    QCOMPARE(b.session().mode(), SessionMode::Idle);
    QCOMPARE(b.dump().stage(), TransferStage::AllReceived);
    QCOMPARE(b.bar()->progress(), barMaximum);
    QVERIFY2(b.estimate()->text().startsWith("100 %"), qPrintable(b.estimate()->text()));
    // The file is written at the end timer's first tick, not before.
    QVERIFY(b.endTimer()->isActive());
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QCOMPARE(readFile(path), QByteArray(5000, 'o'));

    tick(b.endTimer());
    QCOMPARE(b.status()->text(), QString("Transfert terminé !"));
    QCOMPARE(b.dump().stage(), TransferStage::Written);
    QVERIFY(!b.shown(b.bar()));
    QCOMPARE(readFile(path), expected);
    QVERIFY(b.startButton()->isEnabled());
    QVERIFY(b.endTimer()->isActive());

    tick(b.endTimer());
    QCOMPARE(b.status()->text(), QString("Aucun transfert en cours"));
    QVERIFY(!b.startButton()->isEnabled());
    QVERIFY(!b.endTimer()->isActive());
    QCOMPARE(b.fileLabel()->text(), path);
    QCOMPARE(b.f.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.f.prompts.messages(), QStringList());
    // The data are in their file: leaving asks nothing.
    QVERIFY(!b.group().holdsUnsavedData());
}

void TestTransferPage::endTimerKeepsItsRealIntervals()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("memoire.dat");
    Bench b(199, Timers::Real);
    QVERIFY(b.connected);
    b.start(path);
    QElapsedTimer sinceLastPacket;
    QObject::connect(&b.dump(), &MemoryDump::progressed, &b.page(), [&] {
        if (b.dump().stage() == TransferStage::AllReceived)
            sinceLastPacket.start();
    });
    QVERIFY(b.send({QByteArray(199 * 6, '\x11')}));
    QTRY_COMPARE_WITH_TIMEOUT(b.status()->text(), QString("Transfert terminé !"), 15000);
    const qint64 written = sinceLastPacket.elapsed();
    qInfo("file written %lld ms after the last packet", written);
    // Timers may fire a little early; a busy machine only makes them later.
    QVERIFY2(written >= 1800, qPrintable(QString::number(written)));
    QCOMPARE(readFile(path), QByteArray(199 * 6, '\x11'));
    // The same timer goes on for the second step, two seconds later.
    QVERIFY(b.endTimer()->isActive());
    QCOMPARE(b.endTimer()->interval(), 2000);
    QVERIFY(!b.endTimer()->isSingleShot());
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

    // Data before a start are not taken for a transfer: the line's reader
    // has them framed before the check below (a reply sent after them is).
    QSignalSpy handled(&b.dump(), &MemoryDump::progressed);
    b.f.line->inject("#stray%" + wirePacket("stray"));
    QVERIFY(b.reread(450));
    b.f.line->takeWritten();
    QCOMPARE(handled.size(), 0);
    QCOMPARE(b.dump().byteCount(), 0);
    QCOMPARE(b.dump().stage(), TransferStage::Written);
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
    QCOMPARE(b.f.prompts.fileDialogs.last().start, chosen);

    // A name typed without an extension gets ".dat".
    b.f.prompts.files << dir.filePath("sans_extension");
    b.fileButton()->click();
    QCOMPARE(b.group().fileName(), dir.filePath("sans_extension.dat"));
    QCOMPARE(b.f.line->written(), QByteArray());
}

void TestTransferPage::readingsInFlightAreNoPartOfTheDump()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dat");
    Bench b(199);  // one packet
    QVERIFY(b.connected);
    QVERIFY(b.session().pressRedButton(true, false));  // readings framed by their marker
    b.f.prompts.files << path;
    b.fileButton()->click();
    // Readings arrive and are cut by the line's reader while the window is
    // busy; the transfer starts before they are handed over. A command sent
    // in the readings' framing runs on the reader's thread after it has read
    // and framed them (the red button once more: "$A", same framing), and
    // the window's event loop does not run meanwhile.
    QSignalSpy readings(&b.session(), &InstrumentSession::readingReceived);
    b.f.line->inject(acquisitionMarker() + QByteArray(6, '\x01') + acquisitionMarker() + QByteArray(6, '\x02'));
    QVERIFY(b.session().pressRedButton(true, false));
    b.startButton()->click();
    const QByteArray memory(199 * 6, '\x11');
    QVERIFY(b.send({memory}));
    QCOMPARE(b.dump().stage(), TransferStage::AllReceived);
    tick(b.endTimer());
    QCOMPARE(b.status()->text(), QString("Transfert terminé !"));
    QCOMPARE(readFile(path), memory);
    // Handed over under the dump's framing: neither readings nor dump bytes.
    QCOMPARE(readings.size(), 0);
    QCOMPARE(b.dump().strayBytes(), 0);
}

void TestTransferPage::dumpLongerThanAnnouncedIsNotCalledDone_data()
{
    QTest::addColumn<bool>("beforeTheWrite");
    QTest::newRow("surplus before the file is written") << true;
    QTest::newRow("surplus after the file is written") << false;
}

void TestTransferPage::dumpLongerThanAnnouncedIsNotCalledDone()
{
    QFETCH(bool, beforeTheWrite);
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dat");
    Bench b(450);  // 3 packets announced
    QVERIFY(b.connected);
    b.start(path);
    const QList<QByteArray> announced{QByteArray(1200, 'a'), QByteArray(1200, 'b'), QByteArray(300, 'c')};
    QVERIFY(b.send(announced));
    if (!beforeTheWrite) {
        tick(b.endTimer());
        QCOMPARE(b.status()->text(), QString("Transfert terminé !"));
    }
    // The instrument goes on in the dump framing: 1 200 + 6 bytes more.
    const QList<QByteArray> surplus{QByteArray(1200, 'd'), QByteArray(6, 'e')};
    QVERIFY(b.send(surplus));
    QString eraseWarning;
    if (beforeTheWrite) {
        QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
        tick(b.endTimer());
        // Kept whole under the partial name, the differences said.
        QCOMPARE(b.status()->text(), QString("Transfert incomplet !"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(dir.filePath("m.partial.dat")),
                 announced[0] + announced[1] + announced[2] + surplus[0] + surplus[1]);
        QCOMPARE(b.f.prompts.warnings.size(), 1);
        const QString warning = b.f.prompts.warnings[0];
        QVERIFY2(warning.contains("2 paquet(s) de plus que les 3 annoncés") && warning.contains("m.partial.dat"),
                 qPrintable(warning));
        QVERIFY2(b.status()->toolTip().contains("2 paquet(s) de plus"), qPrintable(b.status()->toolTip()));
        eraseWarning = "2 paquet(s) de plus";
        // The warning stays once the transfer is over.
        tick(b.endTimer());
        QCOMPARE(b.status()->text(), QString("Transfert incomplet !"));
    } else {
        // Written already: the bytes that came after are counted.
        QCOMPARE(b.dump().lateBytes(), 1206 + 12);
        QCOMPARE(readFile(path), announced[0] + announced[1] + announced[2]);
        eraseWarning = "1 218 octets arrivés après la fin";
        tick(b.endTimer());
    }
    QVERIFY(!b.endTimer()->isActive());
    QVERIFY(!b.startButton()->isEnabled());

    // Erasing is not made to look safe.
    b.f.prompts.confirmAnswers << false;
    b.eraseButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 1);
    const QString question = b.f.prompts.questions[0];
    QVERIFY2(question.contains(eraseWarning) && question.endsWith("\n\n" + EraseQuestion), qPrintable(question));
}

// Packets of other lengths than the record count gives (here 4, 7 and 1
// bytes for 450 records): every byte is kept, in order, and the user is told
// that the file is not what the instrument announced.
void TestTransferPage::packetsOfOtherLengthsAreKeptAndSaid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dat");
    Bench b(450);
    QVERIFY(b.connected);
    b.start(path);
    const QList<QByteArray> payloads{QByteArray("\x01\x02\x03\x04", 4), QByteArray("\xBB\xBB\xBB\x00\x9A\x9B\x0D", 7),
                                     QByteArray("\xFF", 1)};
    QVERIFY(b.send(payloads));
    // While the line may still bring the planned lengths, nothing is cut.
    QCOMPARE(b.dump().packetCount(), 0);
    b.now = 5000;  // the line stays quiet: the last packet is over
    tick(b.stallTimer());
    QCOMPARE(b.dump().stage(), TransferStage::AllReceived);
    tick(b.endTimer());
    QCOMPARE(readFile(dir.filePath("m.partial.dat")), payloads[0] + payloads[1] + payloads[2]);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(b.status()->text(), QString("Transfert incomplet !"));
    QCOMPARE(b.f.prompts.warnings.size(), 1);
    QVERIFY2(b.f.prompts.warnings[0].contains(
                 "3 paquet(s) d'une longueur inattendue (le premier, n° 1 : 4 octets au lieu de 1 200)"),
             qPrintable(b.f.prompts.warnings[0]));
    QVERIFY(!b.group().holdsUnsavedData());
}

void TestTransferPage::fileThatCannotBeCreatedIsSaidBeforeTheTransfer_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("folder that does not exist") << "absent";
    QTest::newRow("parent is a plain file") << "file";
}

void TestTransferPage::fileThatCannotBeCreatedIsSaidBeforeTheTransfer()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString badPath;
    if (where == "absent") {
        badPath = dir.filePath("absent/memoire.dat");
    } else {
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        badPath = dir.filePath("plain/memoire.dat");
    }
    Bench b(450);
    QVERIFY(b.connected);
    b.start(badPath);
    QCOMPARE(b.f.line->written(), QByteArray());  // nothing asked of the instrument
    QCOMPARE(b.f.prompts.warnings.size(), 1);
    QVERIFY2(b.f.prompts.warnings[0].contains("Rien n'a été transféré")
                 && b.f.prompts.warnings[0].contains(QDir::toNativeSeparators(
                     dir.filePath(where == "absent" ? "absent/memoire.partial.dat" : "plain/memoire.partial.dat"))),
             qPrintable(b.f.prompts.warnings[0]));
    QCOMPARE(b.status()->text(), QString("Aucun transfert en cours"));
    QVERIFY(!b.group().holdsUnsavedData());
}

// A disk that fills during the transfer: the image stays for another file.
void TestTransferPage::failedWriteKeepsTheImageForASecondSave()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("memoire.dat");
    Bench b(450);
    QVERIFY(b.connected);
    b.start(path);
    const QList<QByteArray> payloads{QByteArray(1200, '\x01'), QByteArray(1200, '\x02'), QByteArray(300, '\x03')};
    {
        FileSizeLimit limit(2000);
        QVERIFY(limit.isSet());
        QVERIFY(b.send(payloads));
        tick(b.endTimer());
    }
    const QStringList& warnings = b.f.prompts.warnings;
    QCOMPARE(warnings.size(), 1);
    // The sentence names the file chosen, then what failed on the partial file.
    const QString lead = QString("Le fichier « %1 » n'a pas été écrit : l'écriture de « %2 » a échoué (")
                             .arg(path, dir.filePath("memoire.partial.dat"));
    const QString kept =
        ").\n\nLes 2 700 octets reçus de l'instrument sont conservés. Cliquez sur « Enregistrer » "
        "pour les enregistrer dans un autre fichier.";
    QVERIFY2(warnings[0].startsWith(lead) && warnings[0].endsWith(kept), qPrintable(warnings[0]));
    QCOMPARE(b.status()->text(), QString("Fichier non écrit !"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(b.group().hasUnsavedImage());
    QVERIFY(b.group().holdsUnsavedData());
    QCOMPARE(b.dump().byteCount(), 2700);
    QVERIFY(b.shown(b.saveButton()));

    // A cancelled dialog changes nothing; another file then saves without a new transfer.
    b.saveButton()->click();
    QVERIFY(b.group().hasUnsavedImage());
    QVERIFY(b.shown(b.saveButton()));
    const QString good = dir.filePath("ailleurs.dat");
    b.f.prompts.files << good;
    b.f.line->takeWritten();
    b.saveButton()->click();
    QCOMPARE(readFile(good), payloads[0] + payloads[1] + payloads[2]);
    QCOMPARE(b.f.line->written(), QByteArray());
    QCOMPARE(b.status()->text(), QString("Données enregistrées !"));
    QVERIFY(!b.shown(b.saveButton()));
    QVERIFY(!b.group().hasUnsavedImage());
    QVERIFY(!b.group().holdsUnsavedData());
    QCOMPARE(b.fileLabel()->text(), good);
    QCOMPARE(warnings.size(), 1);
    // The whole memory is now in a file: the erase question is the usual one.
    b.f.prompts.confirmAnswers << false;
    b.eraseButton()->click();
    QCOMPARE(b.f.prompts.questions, QStringList{EraseQuestion});
#endif
}

void TestTransferPage::stallIsReportedAndWhatArrivedCanBeSaved()
{
    QTemporaryDir dir;
    Bench b(1000);  // 6 packets expected
    QVERIFY(b.connected);
    b.start(dir.filePath("m.dat"));
    QVERIFY(b.stallTimer()->isActive());
    QVERIFY(b.send({QByteArray(1200, 'a')}));

    // Nothing for 4.9 s: still in progress. At 5 s the stall check says so.
    b.now = 4900;
    tick(b.stallTimer());
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));
    QVERIFY(!b.shown(b.saveButton()));
    b.now = 5000;
    tick(b.stallTimer());
    QCOMPARE(b.status()->text(), QString("Bloqué : 1/6"));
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
    tick(b.stallTimer());
    QCOMPARE(b.status()->text(), QString("Bloqué : 2/6"));
    const QString partial = dir.filePath("partiel.dat");
    b.f.prompts.files << partial;
    b.saveButton()->click();
    QCOMPARE(readFile(partial), QByteArray(1200, 'a') + QByteArray(1200, 'b'));
    QCOMPARE(b.session().mode(), SessionMode::Idle);
    QCOMPARE(b.dump().stage(), TransferStage::Written);
    QCOMPARE(b.status()->text(), QString("Données enregistrées !"));
    QVERIFY(!b.stallTimer()->isActive());
    // Packets still on their way are no longer awaited: counted, not stored.
    QVERIFY(b.send({QByteArray("late")}));
    QCOMPARE(b.dump().lateBytes(), 10);
    QCOMPARE(b.dump().byteCount(), 2400);
    QVERIFY(!QFile::exists(dir.filePath("m.partial.dat")));  // its bytes are in the file saved
    QVERIFY(b.reread(1000));
    QCOMPARE(readFile(partial).size(), 2400);
    QCOMPARE(b.f.prompts.messages(), QStringList());
    // Part of the memory only is in a file: erasing says so.
    b.f.prompts.confirmAnswers << false;
    b.eraseButton()->click();
    QVERIFY2(b.f.prompts.questions.last().contains("il manque 4 paquet(s) sur 6 annoncés"),
             qPrintable(b.f.prompts.questions.last()));
}

void TestTransferPage::restartAsksBeforeDroppingUnsavedData()
{
    QTemporaryDir dir;
    Bench b(1000);
    QVERIFY(b.connected);
    b.start(dir.filePath("m.dat"));
    QVERIFY(b.send({QByteArray(1200, 'a')}));
    b.now = 6000;
    tick(b.stallTimer());
    QVERIFY(b.group().hasUnsavedImage());

    b.f.line->takeWritten();
    b.f.prompts.confirmAnswers << false;
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 1);
    QCOMPARE(b.f.line->written(), QByteArray());
    QCOMPARE(b.dump().byteCount(), 1200);
    QVERIFY(b.group().hasUnsavedImage());

    b.f.prompts.confirmAnswers << true;
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 2);
    QCOMPARE(b.f.line->written(), QByteArray("$T\r\n"));
    QCOMPARE(b.dump().byteCount(), 0);
    QCOMPARE(b.status()->text(), QString("Transfert en cours..."));

    // A plain restart while packets still flow asks nothing.
    QVERIFY(b.send({QByteArray(6, 'x')}));
    b.startButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 2);
}

void TestTransferPage::leavingAsksWhatBecomesOfUnsavedData_data()
{
    QTest::addColumn<QString>("action");  // close, disconnect, erase
    QTest::addColumn<QString>("state");   // receiving, received (file not yet written), stalled
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("nameGiven");  // the save dialog's answer
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("close while receiving, cancel") << "close"
                                                   << "receiving" << SaveAnswer::Cancel << false << false;
    QTest::newRow("close while receiving, save") << "close"
                                                 << "receiving" << SaveAnswer::Save << true << true;
    QTest::newRow("close while receiving, save dialog cancelled") << "close"
                                                                  << "receiving" << SaveAnswer::Save << false << false;
    QTest::newRow("close before the file is written, save") << "close"
                                                            << "received" << SaveAnswer::Save << false << true;
    QTest::newRow("disconnect while receiving, discard") << "disconnect"
                                                         << "receiving" << SaveAnswer::Discard << false << true;
    QTest::newRow("disconnect while stalled, cancel") << "disconnect"
                                                      << "stalled" << SaveAnswer::Cancel << false << false;
    QTest::newRow("disconnect while stalled, save") << "disconnect"
                                                    << "stalled" << SaveAnswer::Save << true << true;
    QTest::newRow("erase while receiving, cancel") << "erase"
                                                   << "receiving" << SaveAnswer::Cancel << false << false;
    QTest::newRow("erase while receiving, save") << "erase"
                                                 << "receiving" << SaveAnswer::Save << true << true;
    QTest::newRow("erase before the file is written, discard") << "erase"
                                                               << "received" << SaveAnswer::Discard << false << true;
}

void TestTransferPage::leavingAsksWhatBecomesOfUnsavedData()
{
    QFETCH(QString, action);
    QFETCH(QString, state);
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, nameGiven);
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    const QString chosen = dir.filePath("m.dat");
    const QString elsewhere = dir.filePath("ailleurs.dat");
    Bench b(state == "received" ? 450 : 1000);
    QVERIFY(b.connected);
    b.f.window->show();
    b.start(chosen);
    // All of a memory of 450 records, or half of one of 1 000.
    const QByteArray received =
        QByteArray(1200, 'a') + QByteArray(1200, 'b') + QByteArray(state == "received" ? 300 : 1200, 'c');
    const QString receivedText = state == "received" ? "2 700 octets" : "3 600 octets";
    QVERIFY(b.send({received.left(1200), received.mid(1200, 1200), received.mid(2400)}));
    QCOMPARE(b.dump().stage(), state == "received" ? TransferStage::AllReceived : TransferStage::Receiving);
    if (state == "stalled") {
        b.now = 5000;
        tick(b.stallTimer());
        QVERIFY(b.group().hasUnsavedImage());
    }
    QVERIFY(b.group().holdsUnsavedData());
    b.f.line->takeWritten();
    b.f.prompts.saveAnswers << answer;
    b.f.prompts.files << (nameGiven ? elsewhere : QString());
    b.f.prompts.confirmAnswers << false;  // the erase question, if it comes

    bool closed = false;
    if (action == "close")
        closed = b.f.window->close();
    else if (action == "disconnect")
        b.connectButton()->click();
    else
        b.eraseButton()->click();

    // Asked once, in French, naming what would be lost and what the user was doing.
    QCOMPARE(b.f.prompts.saveQuestions.size(), 1);
    const QString question = b.f.prompts.saveQuestions[0];
    const QString doing = action == "close"        ? "fermer la fenêtre"
                          : action == "disconnect" ? "vous déconnecter"
                                                   : "effacer la mémoire";
    QVERIFY2(question.contains(receivedText) && question.endsWith("Les enregistrer avant de " + doing + " ?"),
             qPrintable(question));
    // A file name is asked for only where no file is chosen for a complete dump.
    const bool dialogExpected = answer == SaveAnswer::Save && state != "received";
    QCOMPARE(b.f.prompts.fileDialogs.size(), dialogExpected ? 2 : 1);

    // What was saved, and where.
    if (answer == SaveAnswer::Save && goesOn)
        QCOMPARE(readFile(state == "received" ? chosen : elsewhere), received);
    else
        QVERIFY(!QFile::exists(chosen) && !QFile::exists(elsewhere));
    QCOMPARE(b.group().holdsUnsavedData(), !goesOn);
    if (answer == SaveAnswer::Cancel || !goesOn)
        QCOMPARE(b.dump().byteCount(), received.size());  // nothing lost

    // Whether the action went on.
    const QByteArray sent = b.f.line->written();
    if (action == "close") {
        QCOMPARE(closed, goesOn);
        QCOMPARE(b.f.window->isVisible(), !goesOn);
        QCOMPARE(sent, goesOn ? QByteArray("$Q\r\n") : QByteArray());
    } else if (action == "disconnect") {
        QCOMPARE(sent, goesOn ? QByteArray("$Q\r\n") : QByteArray());
        QCOMPARE(b.connectButton()->text(), goesOn ? QString("Connexion") : QString("Déconnexion"));
    } else {
        QCOMPARE(b.f.prompts.questions.size(), goesOn ? 1 : 0);
        QCOMPARE(b.memoryTimer()->isActive(), goesOn);
        QCOMPARE(sent, QByteArray());  // the erase itself was answered No
    }
    QCOMPARE(b.session().isPortOpen(), action == "erase" || !goesOn);
    if (goesOn && answer == SaveAnswer::Discard)
        QCOMPARE(b.status()->text(), QString("Aucun transfert en cours"));
    QCOMPARE(b.f.prompts.messages(), QStringList());
}

// "Enregistrer" to the close, disconnect or erase question, into a file
// that cannot be written: the data stay, nothing is closed, disconnected or
// erased, and the next attempt asks again.
void TestTransferPage::savingIntoAnUnwritableFileStopsTheAction()
{
    QTemporaryDir dir;
    Bench b(1000);
    QVERIFY(b.connected);
    b.f.window->show();
    b.start(dir.filePath("m.dat"));
    QVERIFY(b.send({QByteArray(1200, 'a'), QByteArray(1200, 'b')}));
    const QString unwritable = dir.filePath("absent/ailleurs.dat");
    for (const QString action : {"close", "disconnect", "erase"}) {
        b.f.line->takeWritten();
        b.f.prompts.saveAnswers << SaveAnswer::Save;
        b.f.prompts.files << unwritable;
        const int asked = b.f.prompts.saveQuestions.size();
        const int warned = b.f.prompts.warnings.size();
        if (action == "close")
            QVERIFY(!b.f.window->close());
        else if (action == "disconnect")
            b.connectButton()->click();
        else
            b.eraseButton()->click();
        QCOMPARE(b.f.prompts.saveQuestions.size(), asked + 1);
        QCOMPARE(b.f.prompts.warnings.size(), warned + 1);
        const QString& said = b.f.prompts.warnings.last();
        QVERIFY2(
            said.startsWith(
                QString("Le fichier « %1 » n'a pas été écrit : le fichier ne peut pas être créé (").arg(unwritable))
                && said.endsWith(").\n\nLes 2 400 octets reçus de l'instrument sont conservés. Cliquez sur "
                                 "« Enregistrer » pour les enregistrer dans un autre fichier."),
            qPrintable(said));
        QVERIFY(b.f.window->isVisible());
        QVERIFY(b.session().isPortOpen());
        QCOMPARE(b.f.line->written(), QByteArray());  // neither "$Q" nor "$E"
        QCOMPARE(b.f.prompts.questions.size(), 0);    // the erase was not even asked
        QVERIFY(b.group().holdsUnsavedData());
        QCOMPARE(b.dump().byteCount(), 2400);
    }
    QVERIFY(!QFile::exists(unwritable));
    // The bytes are still on disk under the partial name.
    QCOMPARE(readFile(dir.filePath("m.partial.dat")), QByteArray(1200, 'a') + QByteArray(1200, 'b'));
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
    QByteArray wire;
    for (int i = 0; i < 20; ++i)
        wire += wirePacket(QByteArray(1'000'000, '\x5A'));
    wire += wirePacket(QByteArray(6, 1)) + wirePacket(QByteArray(6, 2));
    QVERIFY(b.sendWire(wire));
    b.now = 5000;  // then the line is quiet: the short packets are settled
    tick(b.stallTimer());
    QCOMPARE(b.dump().stage(), TransferStage::AllReceived);
    QCOMPARE(b.dump().byteCount(), 20'000'000);
    QCOMPARE(b.session().mode(), SessionMode::Idle);

    // What fitted is written at the end tick, and the rest is said.
    QVERIFY(b.endTimer()->isActive());
    tick(b.endTimer());
    QCOMPARE(QFileInfo(dir.filePath("m.partial.dat")).size(), 20'000'000);
    QCOMPARE(b.status()->text(), QString("Transfert incomplet !"));
    QCOMPARE(b.f.prompts.warnings.size(), 1);
    QVERIFY2(b.f.prompts.warnings[0].contains("au-delà de la limite de 20 000 000 octets"),
             qPrintable(b.f.prompts.warnings[0]));
}

void TestTransferPage::eraseAsksThenReadsTheStatusAgain_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("No") << false << QByteArray();
    QTest::newRow("Yes") << true << QByteArray("$E\r\n");
}

void TestTransferPage::eraseAsksThenReadsTheStatusAgain()
{
    QFETCH(bool, answer);
    QFETCH(QByteArray, sent);
    Bench b(450);
    QVERIFY(b.connected);
    QCOMPARE(b.f.c<QLabel>(names::RecordCountLabel)->text(), QString("450"));
    QVERIFY(b.session().pressRedButton(false, true));  // a stream runs
    b.f.line->takeWritten();

    b.f.prompts.confirmAnswers << answer;
    b.eraseButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 1);
    QVERIFY2(b.f.prompts.questions[0].endsWith(EraseQuestion), qPrintable(b.f.prompts.questions[0]));
    QCOMPARE(b.f.prompts.yesByDefault, QList<bool>{true});
    QCOMPARE(b.f.line->written(), sent);
    // The erase leaves the mode alone.
    QCOMPARE(b.session().mode(), SessionMode::ContinuousAcquisition);

    // Whatever the answer, the status is read again at the timer's tick.
    QVERIFY(b.memoryTimer()->isActive());
    QVERIFY(b.memoryTimer()->isSingleShot());
    tick(b.memoryTimer());
    b.memoryTimer()->stop();
    QCOMPARE(b.f.line->written(), sent + "$C?\r\n");
    QCOMPARE(b.session().mode(), SessionMode::Configuration);
    b.f.injectReply(replyWith(answer ? 0 : 450));
    QTRY_COMPARE(b.f.c<QLabel>(names::RecordCountLabel)->text(), QString(answer ? "0" : "450"));
}

void TestTransferPage::eraseSaysWhenTheMemoryIsNotInAFile_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("warning");  // empty: the usual question alone
    QTest::newRow("nothing transferred") << "none"
                                         << "Les 450 enregistrements du photomètre n'ont pas été transférés";
    QTest::newRow("transferred and saved") << "saved"
                                           << "";
    QTest::newRow("recorded more since")
        << "grown"
        << "contient 450 enregistrements, mais le photomètre en annonce maintenant 600";
    QTest::newRow("transferred in an earlier connection") << "reconnected"
                                                          << "Les 450 enregistrements";
    QTest::newRow("written to no file") << "unsaved"
                                        << "Les 450 enregistrements";
    QTest::newRow("empty memory") << "empty"
                                  << "";
}

void TestTransferPage::eraseSaysWhenTheMemoryIsNotInAFile()
{
    QFETCH(QString, history);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    Bench b(history == "empty" ? 0 : 450);
    QVERIFY(b.connected);
    const QList<QByteArray> memory{QByteArray(1200, 'a'), QByteArray(1200, 'b'), QByteArray(300, 'c')};
    if (history == "saved" || history == "grown" || history == "reconnected")
        QVERIFY(b.transferAll(dir.filePath("m.dat"), memory));
    if (history == "grown")
        QVERIFY(b.reread(600));
    if (history == "reconnected") {
        b.connectButton()->click();
        QVERIFY(b.f.connect(replyWith(450)));
    }
    if (history == "unsaved") {
        // Everything arrived, but the window is left before the file is written.
        b.start(dir.filePath("m.dat"));
        QVERIFY(b.send(memory));
        b.f.prompts.saveAnswers << SaveAnswer::Discard;
    }
    b.f.line->takeWritten();

    b.f.prompts.confirmAnswers << true;
    b.eraseButton()->click();
    QCOMPARE(b.f.prompts.questions.size(), 1);
    const QString question = b.f.prompts.questions[0];
    if (warning.isEmpty()) {
        QCOMPARE(question, EraseQuestion);
    } else {
        // Said plainly, before the usual question, whose default stays Yes.
        QVERIFY2(question.contains(warning) && question.endsWith("seront perdues.\n\n" + EraseQuestion),
                 qPrintable(question));
    }
    QCOMPARE(b.f.prompts.yesByDefault, QList<bool>{true});
    QCOMPARE(b.f.line->written(), QByteArray("$E\r\n"));
}

QTEST_MAIN(TestTransferPage)
#include "test_transfer_page.moc"
