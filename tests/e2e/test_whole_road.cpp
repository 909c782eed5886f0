// The typical use of the application, walked on the real main window against
// the simulated instrument: connect, read and write the measurement window,
// take live readings with the log on, transfer the memory, convert it, view
// it, erase the instrument, disconnect.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/RedButton.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace kavorn;
using test::control;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sequences of a raw memory image and the size of the first one, counted
// independently of the application's reader: 6-byte slots, a slot opening
// with BB BB BB starts a 42-byte header.
struct RawCounts {
    int sequences = 0;
    qint64 firstSize = 0;
};
RawCounts countRaw(const QByteArray& raw)
{
    RawCounts counts;
    qsizetype at = 0;
    while (at + 6 <= raw.size()) {
        if (quint8(raw[at]) == 0xBB && quint8(raw[at + 1]) == 0xBB && quint8(raw[at + 2]) == 0xBB) {
            ++counts.sequences;
            at += 42;
        } else {
            if (counts.sequences == 1)
                ++counts.firstSize;
            at += 6;
        }
    }
    return counts;
}

}  // namespace

class TestWholeRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        QDir::setCurrent(m_tmp.path());
    }

    void typicalUse()
    {
        QElapsedTimer total;
        total.start();
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("instrument.dat"));
        QVERIFY2(sim.start({"--number", "7", "--records", "120000", "--seed", "11", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        // Every dialog answered in advance; every message kept.
        test::FakePrompts prompts;
        prompts.day = QDate(2026, 12, 20);
        MainWindow form(nullptr, &prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* pages = control<QTabWidget>(form, names::PageTabs);
        // The window's own waits are not under test here.
        test::shortenWaits(form);

        // Connect: the configuration is shown.
        test::clickConnect(form);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(form, names::CommentLabel)->text(), QStringLiteral("Photomètre n°7"),
                                  10000);
        QCOMPARE(control<QLabel>(form, names::RecordCountLabel)->text(), QStringLiteral("120000"));
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("14/03/2015"));
        QCOMPARE(control<QLineEdit>(form, names::StartEdit)->text(), QStringLiteral("21:30:00"));

        // Change the window and write it: the instrument stores it.
        pages->setCurrentIndex(3);
        QTest::mouseClick(control<QPushButton>(form, names::DayButton), Qt::LeftButton);
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("20/12/2026"));
        control<QSlider>(form, names::StartBar)->setValue(3600);
        control<QSlider>(form, names::DurationBar)->setValue(5400);
        QCOMPARE(control<QLabel>(form, names::EndLabel)->text(), QStringLiteral("Fin 02:30:00 TU"));
        QTest::mouseClick(control<QToolButton>(form, names::WriteConfigurationButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$C007MEM=1677680FD=20/12/2026@01:00:00DR=01:30:00\\r\\n")));
        QVERIFY(sim.waitForLog(QStringLiteral("CONFIG 007MEM=0120000FD=20/12/2026@01:00:00DR=01:30:00")));

        // Read it back from the instrument.
        control<QSlider>(form, names::StartBar)->setValue(0);
        QTest::mouseClick(control<QToolButton>(form, names::ReadConfigurationButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>(form, names::StartEdit)->text(), QStringLiteral("01:00:00"), 5000);
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("20/12/2026"));
        QCOMPARE(control<QLineEdit>(form, names::DurationEdit)->text(), QStringLiteral("01:30:00"));

        // Continuous readings with the log on: start the stream, then the
        // commanded kind opens the log while it runs.
        pages->setCurrentIndex(1);
        const QString logPath = sim.filePath(QStringLiteral("lecture.csv"));
        prompts.files << logPath;
        QTest::mouseClick(control<QRadioButton>(form, names::ContinuousButton), Qt::LeftButton);
        QTest::mouseClick(control<RedButton>(form, names::RedButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Z\\r\\n")));
        QTest::mouseClick(control<QRadioButton>(form, names::CommandedButton), Qt::LeftButton);
        ChartFeed& chart = form.acquisitionPage().chartFeed();
        QTest::mouseClick(control<QCheckBox>(form, names::OneFileBox), Qt::LeftButton);
        QVERIFY(form.session().isLiveLogOpen());
        const qsizetype atLogOpen = chart.pointCount();
        QTRY_VERIFY_WITH_TIMEOUT(chart.pointCount() >= atLogOpen + 200, 10000);
        QTest::mouseClick(control<RedButton>(form, names::RedButton), Qt::LeftButton);  // "$A" ends the stream
        QVERIFY(sim.waitForLog(QStringLiteral("STREAM-END")));
        QTest::mouseClick(control<QCheckBox>(form, names::OneFileBox), Qt::LeftButton);
        QVERIFY(!form.session().isLiveLogOpen());
        // The log holds, line for line, the readings plotted while it was open.
        const QList<QByteArray> lines = readAll(logPath).split('\n');
        QCOMPARE(lines.first(), QByteArray("Date;Light\r"));
        const qsizetype logged = lines.size() - 2;
        QVERIFY2(logged >= 200, qPrintable(QString::number(logged)));
        const auto points = chart.points();
        QVERIFY(qsizetype(points.size()) >= atLogOpen + logged);
        for (qsizetype i = 0; i < logged; ++i) {
            const auto& p = points[size_t(atLogOpen + i)];
            QCOMPARE(lines[i + 1],
                     QByteArray::number(qint64(p.first)) + ';' + QByteArray::number(qint64(p.second)) + '\r');
            if (i > 0)  // consecutive stamps: nothing lost
                QCOMPARE(p.first, points[size_t(atLogOpen + i - 1)].first + 1);
        }

        // Transfer the memory into a file: byte for byte the instrument's.
        pages->setCurrentIndex(2);
        const QString dat = sim.filePath(QStringLiteral("vol.1.dat"));
        prompts.files << dat;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().memoryDump().stage(), TransferStage::AllReceived, 20000);
        QVERIFY(test::endOfTransferTick(form));
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QStringLiteral("Transfert terminé !"));
        const QByteArray expected = readAll(memory);
        // 120000 slots in 600 full packets, and a last packet of one erased slot.
        QCOMPARE(expected.size(), 120000 * 6 + 6);
        QVERIFY(readAll(dat) == expected);

        // Convert it, beside the raw file.
        prompts.files << dat;
        QTest::mouseClick(control<QPushButton>(form, names::ConversionFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::ConversionButton), Qt::LeftButton);
        auto* view = control<QPushButton>(form, names::ViewButton);
        QTRY_VERIFY_WITH_TIMEOUT(view->isEnabled(), 20000);
        QCOMPARE(control<QLabel>(form, names::ConversionStatusLabel)->text(),
                 QStringLiteral("Aucune conversion en cours"));
        const QString csv = sim.filePath(QStringLiteral("vol.csv"));
        QVERIFY(QFile::exists(csv));
        // The three file dialogs: the log, the transfer file, the raw file to convert.
        QCOMPARE(prompts.fileDialogs.size(), 3);
        QVERIFY(prompts.files.isEmpty());

        // View it: as many sequences as the memory holds, the first one whole.
        QTest::mouseClick(view, Qt::LeftButton);
        ViewerWindow& visu = form.viewer();
        QVERIFY(visu.isVisible());
        QCOMPARE(visu.convertedFileName(), csv);
        const RawCounts counts = countRaw(expected);
        QVERIFY(counts.sequences > 1);
        QCOMPARE(qsizetype(control<QComboBox>(visu, names::SequenceBox)->count()), qsizetype(counts.sequences));
        QCOMPARE(control<QLabel>(visu, names::SequenceSizeLabel)->text(),
                 QStringLiteral("Data : %1 measures").arg(counts.firstSize));
        visu.close();

        // Erase: the memory is in a file, so the usual question alone; the
        // count drops to 0 once the status is read again.
        QTest::mouseClick(control<QPushButton>(form, names::EraseMemoryButton), Qt::LeftButton);
        QCOMPARE(prompts.questions, QStringList{QStringLiteral("Valider l'effacement de la mémoire")});
        QVERIFY(sim.waitForLog(QStringLiteral("$E\\r\\n")));
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(form, names::RecordCountLabel)->text(), QStringLiteral("0"), 6000);

        // Disconnect: the instrument hears "$Q", the report is written.
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QCOMPARE(control<QPushButton>(form, names::ConnectButton)->text(), QStringLiteral("Connexion"));
        const QList<QByteArray> report = readAll(QStringLiteral("KAVORN007_CONF.txt")).split('\n');
        QCOMPARE(report.size(), 9);  // eight lines, each ended by CR LF
        QCOMPARE(report[0], QByteArray("Photomètre n°7\r"));
        QCOMPARE(report[4], QByteArray("Jour des mesures : 20/12/2026\r"));

        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
        qInfo("Whole road: %lld ms", total.elapsed());
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestWholeRoad)
#include "test_whole_road.moc"
