// The live chart can be looked into: wheel zoom and drag along the time axis
// stop it from following new readings; a double click follows them again.
// The readings' stamps (hundredths of a second) go on the axis in seconds.

#include "gui/pages/ChartFeed.h"

#include <qcustomplot.h>
#include <QWheelEvent>
#include <QtTest>

using namespace kavorn;

class TestChartZoom : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_chart = std::make_unique<QCustomPlot>();
        m_chart->resize(415, 305);
        m_feed = new ChartFeed(*m_chart, m_chart.get());
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
        add(0, 1000);
        m_feed->repaintNow();
        QCOMPARE(range(), seconds(0, 999));
    }

    void cleanup() { m_chart.reset(); }

    void wheelZoomKeepsTheViewWhileReadingsArrive()
    {
        wheel(+120);
        QVERIFY(!m_feed->followsData());
        const QCPRange zoomed = range();
        QVERIFY2(zoomed.size() < seconds(0, 999).size(), qPrintable(QString::number(zoomed.size())));
        add(1000, 2000);
        m_feed->repaintNow();
        QCOMPARE(range(), zoomed);
        QCOMPARE(m_feed->pointCount(), qsizetype(2000));

        // A double click shows all the data and follows it again.
        QTest::mouseDClick(m_chart.get(), Qt::LeftButton, Qt::NoModifier, plotCentre());
        QVERIFY(m_feed->followsData());
        QCOMPARE(range(), seconds(0, 1999));
        add(2000, 2100);
        m_feed->repaintNow();
        QCOMPARE(range(), seconds(0, 2099));
    }

    void dragMovesAlongTimeOnly()
    {
        const QCPRange values = m_chart->yAxis->range();
        const QPoint from = plotCentre();
        QTest::mousePress(m_chart.get(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(100, 40), m_chart->mapToGlobal(from + QPoint(100, 40)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_chart.get(), &move);
        QTest::mouseRelease(m_chart.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(100, 40));
        QVERIFY(!m_feed->followsData());
        QVERIFY2(range().lower < 0, qPrintable(QString::number(range().lower)));  // earlier times came into view
        QCOMPARE(m_chart->yAxis->range(), values);
        add(1000, 1100);
        m_feed->repaintNow();
        QVERIFY(range().upper < seconds(0, 999).upper);
    }

    // "Clear" starts a new view that follows the readings.
    void clearFollowsAgain()
    {
        wheel(+120);
        m_feed->clear();
        QVERIFY(m_feed->followsData());
        add(5000, 5100);
        m_feed->repaintNow();
        QCOMPARE(range(), seconds(5000, 5099));
    }

private:
    void add(int from, int to)
    {
        for (int i = from; i < to; ++i)
            m_feed->addPoint(i, 1000 + i % 50);
    }
    QCPRange range() const { return m_chart->xAxis->range(); }
    // The time axis from one stamp to another.
    static QCPRange seconds(int from, int to) { return QCPRange(from / 100.0, to / 100.0); }
    QPoint plotCentre() const { return m_chart->axisRect()->rect().center(); }
    void wheel(int delta)
    {
        const QPointF at = plotCentre();
        QWheelEvent event(at, m_chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_chart.get(), &event);
    }

    std::unique_ptr<QCustomPlot> m_chart;
    ChartFeed* m_feed = nullptr;
};

QTEST_MAIN(TestChartZoom)
#include "test_chart_zoom.moc"
