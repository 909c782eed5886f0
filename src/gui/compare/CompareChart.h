#pragma once
// The chart of compared sequences: one curve per sequence in its own colour,
// a legend naming each, the time axis as the alignment says (UT time of day,
// or seconds from the alignment's instant). The viewer's comparison and
// "kavorn --plot --overlay" both draw through this class.

#include "core/base/Result.h"
#include "core/compare/CompareCsv.h"
#include "core/compare/Comparison.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCustomPlot;

namespace kavorn {

class CurvePlottable;

struct ChartCurve {
    std::shared_ptr<const ComparedSequence> sequence;
    Result<CurvePlacement> placement;  // curves that failed to be placed are not drawn
    QString name;
};

class CompareChart {
public:
    // Styles the plot's axes and its legend; the plot must outlive this object.
    explicit CompareChart(QCustomPlot& plot);

    QCustomPlot& plot() const { return m_plot; }

    // Replaces the curves and fits both axes to them.
    void setCurves(std::vector<ChartCurve> curves, Alignment alignment, Normalisation normalisation);
    const std::vector<ChartCurve>& curves() const { return m_curves; }
    Alignment alignment() const { return m_alignment; }
    Normalisation normalisation() const { return m_normalisation; }
    // The curves drawn, in the order of curves() less those left out.
    int drawnCount() const { return int(m_drawn.size()); }

    // Fits both axes to all curves.
    void fitAll();
    // Fits the value axis to the measures in the time range shown.
    void fitValuesToView();

    // The curve under a point of the chart (pixels): the nearest in height
    // at that time, within `reach` pixels.
    struct Reading {
        int curve = -1;  // index in curves()
        double x = 0;
        double y = 0;
    };
    std::optional<Reading> readingAt(QPointF pixel, double reach = 12) const;
    // "hh:mm:ss.zzz UT" or "-12.345 s" for a place on the time axis.
    QString timeText(double x) const;

    // The curves drawn, for the CSV export.
    std::vector<ExportedCurve> exportedCurves() const;

    // Writes the chart laid out at `layout` as a picture of layout × scale
    // pixels in `format` (an image format Qt writes), or as a one-page PDF of
    // layout points. The file is replaced only once it is whole on disk; a
    // failure is a French sentence naming the file.
    Result<> writePicture(const QString& path, QSize layout, double scale = 1, const QByteArray& format = "png");
    Result<> writePdf(const QString& path, QSize layout, const QString& title);

    // The colour of the n-th curve.
    static QColor colourOf(int n);

private:
    QCustomPlot& m_plot;
    std::vector<ChartCurve> m_curves;
    std::vector<std::pair<int, CurvePlottable*>> m_drawn;  // index in m_curves, its plottable
    Alignment m_alignment = Alignment::TimeOfDay;
    Normalisation m_normalisation = Normalisation::None;
};

}  // namespace kavorn
