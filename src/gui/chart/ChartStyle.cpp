/*
 * Sets tick marks, number format and grid on a plot's two axes.
 */
#include "gui/chart/ChartStyle.h"

#include <qcustomplot.h>

namespace kavorn {

void styleChartAxes(QCustomPlot& plot)
{
    plot.xAxis->setTickLabelPadding(5);
    plot.yAxis->setNumberFormat(QStringLiteral("g"));
    // Ten digits keep 1234567 whole; six would give 1.23457e+06.
    plot.yAxis->setNumberPrecision(10);
    const QPen silver(QColor(192, 192, 192), 0, Qt::SolidLine);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->grid()->setPen(silver);
        axis->grid()->setSubGridVisible(false);
        axis->setSubTicks(false);
    }
}

}  // namespace kavorn
