#pragma once
// A chart of light against time drawn on a QCustomPlot: one sequence
// (SequenceChart) or several compared curves (CompareChart). What they do
// alike is written here once: fitting the light axis, reading the point
// under the mouse, writing the chart to pictures and PDF pages. ChartView
// puts a chart on screen; `kavorn --plot` writes one straight to files.

#include "core/base/Result.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <span>

class QCPAbstractPlottable;
class QCustomPlot;

namespace kavorn {

class ChartPdf;
class OverlayLayout;

class Chart {
public:
    // The plot must outlive the chart.
    explicit Chart(QCustomPlot& plot);
    virtual ~Chart();
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    QCustomPlot& plot() const { return m_plot; }
    // Lays out the texts the overlays draw on this chart; each overlay is
    // given it when made.
    OverlayLayout& overlays() const { return *m_overlays; }

    // Nothing is drawn.
    virtual bool isEmpty() const = 0;
    // Fits both axes to everything drawn.
    virtual void fitAll() = 0;
    // Fits the light axis to what is drawn in the time range shown.
    virtual void fitValuesToView() = 0;

    // The measure under a point of the chart (pixels), if there is one, and
    // the readout that tells it.
    struct Reading {
        double key = 0;
        double value = 0;
        QString text;
    };
    virtual std::optional<Reading> readingAt(QPointF pixel) const = 0;

    // Chooses how the curves are drawn on a chart this many pixels across;
    // called before each drawing, on screen or to a file.
    virtual void fitToWidth(int pixelsAcross);

    // Writes the chart laid out at `layout` (empty: the plot's own size) as
    // a picture of layout × scale pixels in `format` (an image format Qt
    // writes: "png", "jpg"...). The file is replaced only once the whole
    // picture is on disk; a failure is a French sentence naming the file.
    Result<> writePicture(const QString& path, QSize layout, double scale = 1, const QByteArray& format = "png");
    // Draws the chart on a new page of the document.
    bool drawOn(ChartPdf& document);
    // A one-page PDF document of the chart laid out at `layout`.
    Result<> writePdf(const QString& path, QSize layout, const QString& title);

protected:
    // Fits the light axis to the plottables' measures in the time range
    // shown, with `margin` (a share of their span) above and below; a flat
    // curve is given room around its level.
    void fitValueAxis(std::span<QCPAbstractPlottable* const> plottables, double margin);

private:
    QCustomPlot& m_plot;
    std::unique_ptr<OverlayLayout> m_overlays;
};

}  // namespace kavorn
