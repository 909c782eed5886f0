#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/widgets/RedButton.h"

#include <QCheckBox>
#include <QRadioButton>
#include <qcustomplot.h>

namespace kavorn {

using namespace look;

namespace {

template <typename T>
T* choice(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* c = new T(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(geometry);
    c->setFont(arial(11, false));
    setTextColor(c, clBlack);
    return c;
}

void styleAxis(QCPAxis* axis)
{
    axis->grid()->setPen(QPen(clSilver, 0, Qt::SolidLine));
    axis->grid()->setSubGridVisible(false);
    axis->setSubTicks(false);
    axis->setTickLabelFont(arial(10, false));
    // Time stamps and light values are whole numbers: no "7.74·10⁶".
    axis->setNumberFormat(QStringLiteral("f"));
    axis->setNumberPrecision(0);
}

}  // namespace

AcquisitionPage::AcquisitionPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Acquisition"));

    choice<QRadioButton>(this, "RadioButton_AcquisitionEnContinu", QRect(20, 10, 168, 18),
                         QStringLiteral("Acquisition en continu (100Hz)"));
    choice<QRadioButton>(this, "RadioButton_AcquisitionCommandee", QRect(20, 30, 160, 18),
                         QStringLiteral("Aquisition commandée"));
    choice<QCheckBox>(this, "CheckBox_AcquisitionDans1Fichier", QRect(308, 10, 92, 18),
                      QStringLiteral("dans un fichier"));

    auto* red = new RedButton(this);
    red->setObjectName(QStringLiteral("BoutonRouge"));
    red->setGeometry(216, 15, 50, 50);
    red->setVisible(false);

    controls::label(this, "Label_DateTitre", QRect(72, 59, 30, 17), QStringLiteral("Date"), font(),
                    clBlack);
    controls::label(this, "Label_DateTitre1", QRect(156, 59, 47, 17), QStringLiteral("Mesure"), font(),
                    clBlack);
    // Readings take up to 8 digits, more than the design boxes hold: each value
    // label widens toward its free side (the stamp to the left, keeping its right
    // edge; the light value to the right) so no digit is cut.
    controls::label(this, "Label_Datation", QRect(40, 75, 65, 17), QStringLiteral("dddd"),
                    arial(13, true), clNavy, Qt::AlignRight | Qt::AlignVCenter);
    controls::label(this, "Label_ValeurBrute", QRect(160, 75, 80, 17), QStringLiteral("xxxxxx"),
                    arial(13, true), clMaroon);

    auto* chart = new QCustomPlot(this);
    chart->setObjectName(QStringLiteral("Chart"));
    chart->setGeometry(-8, 107, 415, 305);
    chart->setBackground(Qt::white);
    styleAxis(chart->xAxis);
    styleAxis(chart->yAxis);
    chart->yAxis->setRange(0, 262144);
    // The chart starts 8 pixels left of the page: keep the value labels inside.
    chart->yAxis->setPadding(12);
    chart->setNoAntialiasingOnDrag(true);

    auto* clear = controls::button(this, "Button_ClearGraph", QRect(108, 415, 55, 19),
                                   QStringLiteral("Clear"), arial(11, false));
    Q_UNUSED(clear);
}

}  // namespace kavorn
