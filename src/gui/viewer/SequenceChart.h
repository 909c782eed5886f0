#pragma once
// The chart of one sequence: light value against time of day, blue line with
// a dot on each point, silver grid, marks "hh:mm:ss.zzz" turned upright under
// the time axis. The viewer window shows it and `kavorn --plot` writes it to
// files; both draw through this class, so a picture on disk is the chart the
// viewer shows.

#include "core/base/Result.h"
#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <qcustomplot.h>

#include <memory>

class QPdfWriter;

namespace kavorn {
class WholeFile;
}

namespace kavorn {

// Time-of-day marks "hh:mm:ss.zzz" for an axis in seconds since midnight;
// the steps are those of QCPAxisTickerTime (hours down to milliseconds).
class TimeOfDayTicker : public QCPAxisTickerTime {
public:
    TimeOfDayTicker();
    QString labelFor(double seconds) { return getTickLabel(seconds, QLocale::c(), QLatin1Char('g'), 0); }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
};

class SequenceChart {
public:
    // Styles the plot's axes and adds the series of measures to it. The plot
    // must outlive this object.
    explicit SequenceChart(QCustomPlot& plot);

    QCustomPlot& plot() const { return m_plot; }
    QCPGraph* series() const { return m_series; }

    // Puts the sequence's measures on the chart, in time order, and fits
    // both axes to them. Stamps outside the day are left out (counted in
    // placed()). False when there is no memory for the points: the chart is
    // then empty.
    bool showSequence(const SequenceStore& store, const SequenceInfo& sequence);
    const TimePlacement& placed() const { return m_placed; }

    // Empties the chart and lets go of its points.
    void clear();

    // Fits both axes to the whole sequence.
    void fitWholeSequence();

    // Every point is also drawn as a one-pixel dot, except where more points
    // are in view than pixels across: there the dots add nothing to the line
    // and only slow the drawing. Call before drawing at that width.
    void fitPointMarkers(int pixelsAcross);

    // Writes the chart laid out at `layout` (empty: the plot's own size) as
    // a picture of layout × scale pixels in `format` (an image format Qt
    // writes: "png", "jpg"...). The file is replaced only once the whole
    // picture is on disk; a failure is a French sentence naming the file.
    Result<> writePicture(const QString& path, QSize layout, double scale = 1, const QByteArray& format = "png");

private:
    QCustomPlot& m_plot;
    QCPGraph* m_series = nullptr;
    QVector<QCPGraphData> m_points;  // the shown points, shared with the series
    TimePlacement m_placed;
};

// Writes a drawn picture in `format` (an image format Qt writes) at 96 dots
// per inch. The file is replaced only once the whole picture is on disk; a
// failure is a French sentence naming the file.
Result<> writePictureFile(QImage image, const QString& path, const QByteArray& format);

// A PDF document of charts, one a page. Each page is `layout` points wide
// and high with the chart laid out at that size in pixels, so the chart's
// texts keep on paper the size they have on screen. The document takes its
// name only once it is whole on disk: one that fails leaves nothing behind.
class ChartPdf {
public:
    ChartPdf(const QString& path, QSize layout, const QString& title);
    ~ChartPdf();
    ChartPdf(const ChartPdf&) = delete;
    ChartPdf& operator=(const ChartPdf&) = delete;

    // Draws the chart as it is now on a new page. False once the document
    // cannot be written (finish() says why).
    bool addPage(SequenceChart& chart);
    // Ends the document and puts it in place; a failure is a French sentence
    // naming the file.
    Result<> finish();

private:
    std::unique_ptr<WholeFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QCPPainter> m_painter;
    QSize m_layout;
    QString m_failure;  // why the document cannot be written
    bool m_finished = false;
    int m_pages = 0;
};

}  // namespace kavorn
