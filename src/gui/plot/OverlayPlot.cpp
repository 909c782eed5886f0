/*
 * Draws the sequences of several files on one chart and writes it as a PDF or a picture. The steps
 * run in a fixed order: settle the hemispheres, load, place the curves, draw, write. A file or
 * curve that drops out gives a warning and the rest is still drawn, but the exit code then reports
 * it.
 */
#include "gui/plot/OverlayPlot.h"

#include "core/compare/CompareLoader.h"
#include "gui/chart/ChartFiles.h"
#include "gui/chart/CompareChart.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/plot/PlotConsole.h"
#include "gui/plot/PlotOptions.h"

#include <QDir>
#include <QFileInfo>

#include <qcustomplot.h>

#include <cstdio>

namespace kavorn {

int plotOverlay(const PlotOptions& options)
{
    // A copy, since the options are const and the remembered hemispheres may have to be filled in.
    OverlayOptions overlay = *options.overlay;
    if (overlay.settings.alignment == Alignment::Eclipse && !overlay.hemispheresGiven) {
        const std::optional<Hemispheres> remembered = RememberedHemispheres::read();
        if (!remembered) {
            plotWarn(unknownHemispheresText());
            return PlotBadUsage;
        }
        overlay.settings.hemispheres = *remembered;
    }

    const LoadedComparison loaded = loadComparison(overlay.entries());
    bool leftOut = !loaded.leftOut.empty();
    for (const LeftOut& left : loaded.leftOut)
        plotWarn(left.reason);
    if (options.notes) {
        for (const QString& problem : loaded.notesProblems)
            plotWarn(problem);
    }

    std::vector<CurveToPlace> toPlace;
    // sequences and entries run in parallel, so index i gives the file and number whose shift
    // belongs to this curve.
    for (size_t i = 0; i < loaded.sequences.size(); ++i)
        toPlace.push_back({loaded.sequences[i], overlay.shiftOf(loaded.entries[i].file, loaded.entries[i].sequence)});
    std::vector<PlacedCurve> curves = placeCurves(toPlace, overlay.settings);
    // Must come before setCurves, which takes the vector over by move.
    for (const PlacedCurve& curve : curves) {
        if (!curve.placement) {
            plotWarn(curve.placement.reason());
            leftOut = true;
        }
    }

    QCustomPlot plot;
    plot.resize(options.size);
    CompareChart chart(plot);
    chart.setNotesShown(options.notes);
    chart.setCurves(std::move(curves), overlay.settings.alignment, overlay.settings.normalisation);
    if (chart.drawnCount() == 0) {
        plotWarn(QStringLiteral("aucune séquence à tracer."));
        return PlotRefused;
    }
    const QString path = QDir::toNativeSeparators(options.outputPath);
    const Result<> written =
        options.output == PlotOptions::Format::Pdf
            ? writeChartPdf(chart, options.outputPath, options.size, QFileInfo(options.file).fileName())
            : writeChartPicture(chart, options.outputPath, options.size, 1, options.imageFormat);
    if (!written) {
        plotWarn(written.reason());
        return PlotRefused;
    }
    plotPrint(stdout, path);
    // The output has been written in both cases; PlotRefused here means that something is absent
    // from it.
    return leftOut ? PlotRefused : PlotDone;
}

}  // namespace kavorn
