/*
 * Writes a chart to pictures and PDF pages and fits its light axis. Each export calls the virtual
 * fitToWidth() for the width written, draws, then calls it again for the plot's own width, so the
 * screen keeps its drawing.
 */
#include "gui/chart/Chart.h"

#include "gui/chart/ChartFiles.h"
#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

#include <cmath>

namespace kavorn {

Chart::Chart(QCustomPlot& plot) : m_plot(plot), m_overlays(std::make_unique<OverlayLayout>(plot))
{
}

Chart::~Chart() = default;

// Does nothing by default: a chart whose curves don't depend on the width needs no override.
void Chart::fitToWidth(int /*pixelsAcross*/)
{
}

Result<> Chart::writePicture(const QString& path, QSize layout, double scale, const QByteArray& format)
{
    // The curves are drawn for the width written, then put back for the screen.
    fitToWidth(layout.isEmpty() ? m_plot.width() : layout.width());
    Result<> written = writePlotPicture(m_plot, path, layout, scale, format);
    fitToWidth(m_plot.width());
    return written;
}

bool Chart::drawOn(ChartPdf& document)
{
    fitToWidth(document.layout().width());
    const bool drawn = document.addPage(m_plot);
    fitToWidth(m_plot.width());
    return drawn;
}

Result<> Chart::writePdf(const QString& path, QSize layout, const QString& title)
{
    ChartPdf document(path, layout.isEmpty() ? m_plot.size() : layout, title);
    drawOn(document);
    return document.finish();  // says why the page could not be drawn
}

void Chart::fitValueAxis(std::span<QCPAbstractPlottable* const> plottables, double margin)
{
    bool any = false;
    QCPRange values;
    for (const QCPAbstractPlottable* plottable : plottables) {
        bool found = false;
        const QCPRange r = plottable->getValueRange(found, QCP::sdBoth, m_plot.xAxis->range());
        if (!found)
            continue;
        values = any ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
        any = true;
    }
    // Nothing lies in the time range shown: the axis keeps its range.
    if (!any)
        return;
    double room = values.size() * margin;
    // Values 10 to 30 with margin 0.1 get 2 of room: 8 to 32. A flat curve has no span, so its
    // level is used: 50 gives 45 to 55, and a level of 0 gives -1 to 1.
    if (values.size() <= 0)
        room = margin > 0 && values.lower != 0 ? std::abs(values.lower) * margin : 1;
    m_plot.yAxis->setRange(values.lower - room, values.upper + room);
}

}  // namespace kavorn
