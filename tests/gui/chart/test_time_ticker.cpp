// The time axis's marks: written across the axis, as finely as the marks
// are apart and no finer, and still times of day past midnight.

#include "gui/chart/ChartStyle.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <QTest>
#include <QTime>

#include <qcustomplot.h>

#include <cmath>

using namespace kavorn;

namespace {

constexpr double at(int h, int m, double s = 0)
{
    return (h * 60 + m) * 60 + s;
}

// The mark as a person writes it, with QTime: minutes for marks a minute
// or more apart, seconds for marks a second or more apart, else as many
// decimals as the step has.
QString expectedMark(double seconds, double step)
{
    const qint64 ms = std::llround(seconds * 1000) % 86400000;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (step >= 60)
        return time.toString(QStringLiteral("HH:mm"));
    if (step >= 1)
        return time.toString(QStringLiteral("HH:mm:ss"));
    int decimals = 1;
    while (decimals < 3 && std::abs(step * std::pow(10, decimals) - std::round(step * std::pow(10, decimals))) > 1e-6)
        ++decimals;
    return time.toString(QStringLiteral("HH:mm:ss.zzz")).left(9 + decimals);
}

}  // namespace

class TestTimeTicker : public QObject {
    Q_OBJECT

private slots:
    void markForEachStep()
    {
        const struct {
            double seconds;
            double step;
            const char* mark;
        } cases[] = {
            {at(19, 0), 3600, "19:00"},
            {at(19, 0), 60, "19:00"},
            {at(19, 0, 30), 30, "19:00:30"},
            {at(19, 0, 30), 1, "19:00:30"},
            {at(19, 0, 0.5), 0.5, "19:00:00.5"},
            {at(19, 0, 1), 0.5, "19:00:01.0"},
            {at(19, 0, 0.25), 0.25, "19:00:00.25"},
            {at(19, 0, 0.02), 0.01, "19:00:00.02"},
            {at(19, 0, 0.005), 0.005, "19:00:00.005"},
            // A mark that the arithmetic left a hair short of its minute.
            {at(19, 1) - 1e-9, 60, "19:01"},
            // Past midnight, a sequence reads 00:00 again, then 01:30.
            {86400, 600, "00:00"},
            {86400 + at(1, 30), 1800, "01:30"},
            {86400 + 0.01, 0.01, "00:00:00.01"},
            {at(23, 59, 59.99), 0.01, "23:59:59.99"},
        };
        for (const auto& c : cases)
            QCOMPARE(TimeOfDayTicker::labelFor(c.seconds, c.step), QString::fromLatin1(c.mark));
    }

    // The marks a chart draws for each span it shows: across the axis, each
    // as finely as the marks are apart, no two alike.
    void marksOfAChart_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tickCount");
        QTest::newRow("viewer") << 1004 << 5;
        // The live page's narrow chart, few marks: steps of 2.5 s or 2.5 min
        // would fall between the seconds or minutes the labels show.
        QTest::newRow("live page") << 360 << 4;
    }
    void marksOfAChart()
    {
        QFETCH(int, width);
        QFETCH(int, tickCount);
        QCustomPlot plot;
        plot.resize(width, 500);
        styleChartAxes(plot);
        const auto ticker = QSharedPointer<TimeOfDayTicker>::create();
        ticker->setTickCount(tickCount);
        plot.xAxis->setTicker(ticker);
        QCOMPARE(plot.xAxis->tickLabelRotation(), 0.0);

        const struct {
            double from;
            double to;
        } spans[] = {
            {at(17, 0), at(21, 0)},           // hours
            {at(19, 0), at(20, 0)},           // an hour
            {at(19, 0), at(19, 2)},           // two minutes
            {at(19, 0), at(19, 0, 3)},        // three seconds
            {at(18, 0), at(18, 0, 7.5)},      // seven seconds and a half
            {at(19, 0), at(19, 7, 30)},       // seven minutes and a half
            {at(19, 0), at(19, 0, 0.2)},      // a fifth of a second
            {at(19, 0), at(19, 0, 0.02)},     // two hundredths
            {at(23, 30), 86400 + at(0, 30)},  // across midnight
        };
        for (const auto& span : spans) {
            plot.xAxis->setRange(span.from, span.to);
            plot.replot();
            const QVector<double> ticks = plot.xAxis->tickVector();
            const QVector<QString> labels = plot.xAxis->tickVectorLabels();
            QVERIFY(ticks.size() >= 2);
            const double step = std::round((ticks[1] - ticks[0]) * 1000) / 1000;  // whole milliseconds
            for (int i = 0; i < ticks.size(); ++i) {
                QCOMPARE(labels[i], expectedMark(ticks[i], step));
                // A label without seconds marks a whole minute, one without
                // decimals a whole second.
                const double unit = labels[i].size() == 5 ? 60 : labels[i].size() == 8 ? 1 : 0;
                if (unit > 0)
                    QVERIFY2(std::abs(ticks[i] / unit - std::round(ticks[i] / unit)) < 1e-6,
                             qPrintable(QStringLiteral("%1 at %2 s").arg(labels[i]).arg(ticks[i], 0, 'f', 3)));
                if (i > 0)
                    QVERIFY2(labels[i] != labels[i - 1], qPrintable(labels[i]));
            }
        }
    }
};

QTEST_MAIN(TestTimeTicker)
#include "test_time_ticker.moc"
