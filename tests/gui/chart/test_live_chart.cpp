// The live chart over a long night: a peak of a single reading among
// millions is still drawn at the default zoom, and a chart that cannot be
// seen, or whose view the new readings miss, is not drawn until it shows
// them. Its time axis is the other charts' (time of day in seconds), so
// their overlays fall on the readings of their instant.

#include "gui/chart/ContactOverlay.h"
#include "gui/chart/LiveChart.h"
#include "gui/pages/ChartFeed.h"
#include "support/ChartItems.h"
#include "support/PublishedContacts.h"

#include <qcustomplot.h>
#include <QtTest>

using namespace kavorn;

namespace {

constexpr double Level = 100000;

// A red pixel of the curve (the grid is grey, the background white).
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qRed(pixel) - qGreen(pixel) > 80 && qRed(pixel) - qBlue(pixel) > 80;
}

// The highest red pixel of the picture: its row and column.
std::optional<QPoint> highestRed(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

}  // namespace

class TestLiveChart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_chart = std::make_unique<QCustomPlot>();
        m_chart->resize(415, 305);
        m_feed = new ChartFeed(*m_chart, m_chart.get());
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
        connect(m_chart.get(), &QCustomPlot::afterReplot, this, [this] { ++m_replots; });
    }

    void cleanup()
    {
        m_chart.reset();
        m_replots = 0;
    }

    void onePeakAmongThreeMillionPointsIsDrawn()
    {
        constexpr qsizetype Count = 3000000;
        constexpr qsizetype PeakAt = 1234567;
        constexpr double Peak = 250000;
        for (qsizetype i = 0; i < Count; ++i)
            m_feed->addPoint(double(i), i == PeakAt ? Peak : Level);
        m_feed->repaintNow();
        QVERIFY(m_feed->followsData());

        const QImage picture = m_chart->grab().toImage();
        const std::optional<QPoint> top = highestRed(picture);
        QVERIFY(top);
        // Where the axes put the peak: its column, at its height.
        const double x = m_chart->xAxis->coordToPixel(PeakAt / 100.0);  // stamps are hundredths of a second
        const double y = m_chart->yAxis->coordToPixel(Peak);
        QVERIFY2(std::abs(top->x() - x) <= 1.5 && std::abs(top->y() - y) <= 1.5,
                 qPrintable(QStringLiteral("highest red pixel at (%1, %2), peak at (%3, %4)")
                                .arg(top->x())
                                .arg(top->y())
                                .arg(x)
                                .arg(y)));
        // And the level all along, to both ends of the chart (past the axes'
        // tick marks).
        const int level = int(m_chart->yAxis->coordToPixel(Level));
        const QRect area = m_chart->axisRect()->rect();
        for (int column : {area.left() + 10, area.center().x(), area.right() - 10}) {
            bool found = false;
            for (int row = level - 1; row <= level + 1; ++row)
                found = found || isRed(picture.pixel(column, row));
            QVERIFY2(found, qPrintable(QString::number(column)));
        }
    }

    void hiddenChartIsDrawnWholeWhenShownAgain_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("another page") << false;
        QTest::newRow("window minimised") << true;
    }

    void hiddenChartIsDrawnWholeWhenShownAgain()
    {
        QFETCH(bool, minimised);
        add(0, 1000);
        m_feed->repaintNow();
        const int before = m_replots;
        if (minimised)
            m_chart->showMinimized();
        else
            m_chart->hide();
        add(1000, 3000);
        QTest::qWait(3 * ChartFeed::MaxRepaintIntervalMs);
        QCOMPARE(m_replots, before);
        QVERIFY(m_feed->repaintPending());

        m_chart->showNormal();
        QTRY_VERIFY(m_replots > before);
        QVERIFY(!m_feed->repaintPending());
        QCOMPARE(m_chart->xAxis->range(), QCPRange(0, 29.99));
    }

    void readingsOutsideAChosenViewCostNoRepaint()
    {
        add(0, 1000);
        m_feed->repaintNow();
        m_chart->xAxis->setRange(1, 2);  // stamps 100 to 200, as a drag would
        QVERIFY(!m_feed->followsData());
        m_feed->repaintNow();
        const qint64 repaints = m_feed->repaintCount();

        add(1000, 1100);
        QTest::qWait(3 * ChartFeed::MaxRepaintIntervalMs);
        QCOMPARE(m_feed->repaintCount(), repaints);
        QVERIFY(!m_feed->repaintPending());

        // A new stream whose stamps fall in the view is drawn.
        add(150, 160);
        QTRY_COMPARE(m_feed->repaintCount(), repaints + 1);
        QCOMPARE(m_chart->xAxis->range(), QCPRange(1, 2));
    }

    // Contact lines put on the live chart by the overlay the viewer uses:
    // each falls on the column where the stream's reading stamped with the
    // published instant is drawn.
    void contactLinesFallOnTheReadingsOfTheirInstant()
    {
        // Covarrubias' second contact, as the instrument stamps it
        // (hundredths of a second of the day).
        const QTime c2 = test::publishedInstant(test::Covarrubias, 1).time();
        const int c2Stamp = c2.msecsSinceStartOfDay() / 10;
        // A reading a second from 17:30 to 18:40 UT, a spike at C2.
        for (int stamp = 17 * 360000 + 30 * 6000; stamp <= 18 * 360000 + 40 * 6000; stamp += 100)
            m_feed->addPoint(stamp, Level);
        m_feed->addPoint(c2Stamp, 250000);
        m_feed->addPoint(c2Stamp + 100, Level);
        m_feed->repaintNow();
        const std::optional<QPoint> spike = highestRed(m_chart->grab().toImage());
        QVERIFY(spike);

        ContactOverlay contacts(m_feed->chart());
        const Result<SequenceContacts> drawn =
            contacts.draw(QStringLiteral("Date : 12/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                          QStringLiteral("Longitude : 003°31.2000"), Hemispheres{true, false});
        QVERIFY2(drawn, qPrintable(drawn.reason()));
        QVERIFY(m_feed->followsData());
        const QList<QCPItemStraightLine*> lines = test::chartItems<QCPItemStraightLine>(*m_chart);
        QCOMPARE(lines.size(), qsizetype(drawn->marks.size()));
        int c2Lines = 0;
        for (const QCPItemStraightLine* line : lines) {
            const double x = line->point1->pixelPosition().x();
            if (std::abs(x - spike->x()) <= 1.5)
                ++c2Lines;
        }
        QCOMPARE(c2Lines, 1);
    }

private:
    void add(int from, int to)
    {
        for (int i = from; i < to; ++i)
            m_feed->addPoint(i, Level + i % 50);
    }

    std::unique_ptr<QCustomPlot> m_chart;
    ChartFeed* m_feed = nullptr;
    int m_replots = 0;
};

QTEST_MAIN(TestLiveChart)
#include "test_live_chart.moc"
