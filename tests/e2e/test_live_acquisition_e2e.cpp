// Live acquisition against the simulated instrument on a pseudo-terminal: the
// continuous stream started and stopped with the red button, every reading
// plotted once, and the live log holding exactly the readings received while
// it was open.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/widgets/RedButton.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace kavorn;
using kavorn::test::control;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Time stamps follow each other one hundredth apart: no reading lost or doubled.
bool consecutive(const std::vector<double>& stamps, QString& why)
{
    // Zero or one stamp passes, as there is no pair to compare. Stamps are whole numbers, exact in
    // a double, so `!=` is enough: after 100, 101 passes, while 102 (one lost) or 100 again (one
    // doubled) fails.
    for (size_t i = 1; i < stamps.size(); ++i) {
        if (stamps[i] != stamps[i - 1] + 1) {
            why = QStringLiteral("stamp %1 follows %2 at %3").arg(stamps[i]).arg(stamps[i - 1]).arg(i);
            return false;
        }
    }
    return true;
}

// Waits until no reading has arrived for `quietMs`: a running stream brings
// one every 10 ms, so a quiet chart means it has stopped.
bool waitForQuiet(const ChartFeed& chart, int quietMs = 300, int timeoutMs = 10000)
{
    // Two clocks run here: `total` bounds the whole wait, `quiet` starts again at each change of
    // the count.
    QElapsedTimer total;
    total.start();
    qsizetype last = chart.pointCount();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        // qWait runs the event loop, so readings can still reach the chart. A plain sleep would
        // freeze the count and pass for silence.
        QTest::qWait(20);
        if (chart.pointCount() != last) {
            last = chart.pointCount();
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

// Keeps the first half of each point, its time stamp; the second half is the light value.
std::vector<double> stamps(const Points& points)
{
    std::vector<double> stamps;
    for (const auto& p : points)
        stamps.push_back(p.first);
    return stamps;
}

}  // namespace

// One simulator and one window serve the whole scenario, so point counts only grow until the
// disconnection and can be used as indexes into the plotted points.
class LiveAcquisitionE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        // Files written under a relative name land in the temporary folder, which is removed with
        // m_tmp.
        QDir::setCurrent(m_tmp.path());
    }

    void streamIsPlottedAndLoggedWithoutLossOrDouble()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7"}), qPrintable(sim.error()));
        // The device path is known only once the simulator runs, so the variable is set after
        // start() and before the window is built.
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        // Declared before the window, which holds a pointer to it: locals are destroyed in reverse
        // order, so the prompts outlive the form.
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        InstrumentSession& session = form.session();
        const QString logPath = sim.filePath(QStringLiteral("flux_été.csv"));
        prompts.files << logPath;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        test::clickConnect(form);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(form, names::CommentLabel)->text(), QStringLiteral("Photomètre n°7"),
                                  10000);
        control<QTabWidget>(form, names::PageTabs)->setCurrentIndex(1);

        auto* continuous = control<QRadioButton>(form, names::ContinuousButton);
        auto* commanded = control<QRadioButton>(form, names::CommandedButton);
        auto* logBox = control<QCheckBox>(form, names::OneFileBox);
        auto* red = control<RedButton>(form, names::RedButton);
        ChartFeed& chart = form.acquisitionPage().chartFeed();

        // Continuous kind: a first press starts the stream, a second stops it.
        QTest::mouseClick(continuous, Qt::LeftButton);
        QVERIFY(red->isVisible());
        QVERIFY(!logBox->isEnabled());
        QTest::mouseClick(red, Qt::LeftButton);
        // The mode changes within the click itself and needs no wait; the simulator is another
        // process, so its log has to be waited for.
        QCOMPARE(session.mode(), SessionMode::ContinuousAcquisition);
        // The log spells CR and LF as the visible characters \r\n, hence the doubled backslashes.
        QVERIFY(sim.waitForLog(QStringLiteral("$Z\\r\\n")));
        QTRY_VERIFY_WITH_TIMEOUT(chart.pointCount() > 0, 5000);
        // Counted from a stream already running, so the delay before the first reading does not
        // lower the rate: 150 readings in 1500 ms print as 100.0.
        const qsizetype atStart = chart.pointCount();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(chart.pointCount() >= atStart + 150, 10000);
        qInfo("Readings plotted: %.1f a second",
              double(chart.pointCount() - atStart) * 1000.0 / double(clock.elapsed()));
        // No event is handled between the two reads, so the label and the last point must show the
        // same reading.
        QCOMPARE(control<QLabel>(form, names::StampLabel)->text(),
                 QString::number(qint64(chart.points().back().first)));

        QTest::mouseClick(red, Qt::LeftButton);
        QCOMPARE(session.mode(), SessionMode::CommandedAcquisition);
        QVERIFY(sim.waitForLog(QStringLiteral("$A\\r\\n")));
        QVERIFY(sim.waitForLog(QStringLiteral("STREAM-END")));
        // Readings sent before the end may still be on their way, so `stopped` is taken only once
        // the chart is quiet.
        QVERIFY2(waitForQuiet(chart), "readings still arrive after the stream's end");
        const qsizetype stopped = chart.pointCount();

        // Stream again, then log it: the commanded kind enables the box while
        // the stream goes on; its press ("$A") ends the stream.
        QTest::mouseClick(red, Qt::LeftButton);
        QCOMPARE(session.mode(), SessionMode::ContinuousAcquisition);
        // The first start already left one "$Z" in the log, hence the 2: a single line would say
        // nothing about this press.
        QVERIFY(sim.waitForLog(QStringLiteral("$Z\\r\\n"), 5000, 2));
        QTRY_VERIFY_WITH_TIMEOUT(chart.pointCount() > stopped + 50, 5000);
        QTest::mouseClick(commanded, Qt::LeftButton);
        QVERIFY(logBox->isEnabled());
        QTest::mouseClick(logBox, Qt::LeftButton);
        QVERIFY(session.isLiveLogOpen());
        // Read before the event loop runs again, so it is the index of the first logged reading:
        // with 400 points here, points[400] goes with lines[1].
        const qsizetype atLogOpen = chart.pointCount();
        QTRY_VERIFY_WITH_TIMEOUT(chart.pointCount() >= atLogOpen + 120, 10000);
        QTest::mouseClick(red, Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("STREAM-END"), 5000, 2));
        // The log must stay open until the last reading is in. One plotted after the untick would
        // be missing from the file and break the count below.
        QVERIFY(waitForQuiet(chart));
        QTest::mouseClick(logBox, Qt::LeftButton);  // untick: closes the log
        QVERIFY(!session.isLiveLogOpen());

        const Points points = chart.points();
        QString why;
        // Both streams are checked as one series: the first stamp after the restart must follow
        // the last one before the stop.
        QVERIFY2(consecutive(stamps(points), why), qPrintable(why));

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY(lines.size() > 100);
        QCOMPARE(lines.first(), QByteArray("Date;Light\r"));
        QCOMPARE(lines.last(), QByteArray());  // the file ends with CR LF
        // The header and the empty piece after the last line feed are not readings: 123 pieces
        // make 121 readings.
        const qsizetype logged = lines.size() - 2;
        QCOMPARE(logged, qsizetype(points.size()) - atLogOpen);
        for (qsizetype i = 0; i < logged; ++i) {
            const auto& p = points[size_t(atLogOpen + i)];
            const QByteArray expected =
                QByteArray::number(qint64(p.first)) + ';' + QByteArray::number(qint64(p.second)) + '\r';
            QCOMPARE(lines[i + 1], expected);
        }

        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        // Disconnecting empties the chart; the comparisons above work on a copy taken earlier.
        QCOMPARE(chart.pointCount(), 0);
        // Only ticking the box asked for a file name; unticking it opened no dialog.
        QCOMPARE(prompts.fileDialogs.size(), 1);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(LiveAcquisitionE2E)
#include "test_live_acquisition_e2e.moc"
