#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/widgets/ArrowButton.h"

#include <QLineEdit>
#include <QSlider>

namespace kavorn {

using namespace look;

namespace {

ArrowButton* arrow(QWidget* parent, const char* name, const QRect& geometry, ArrowButton::Direction type)
{
    auto* a = new ArrowButton(parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setGeometry(geometry);
    a->setDirection(type);
    return a;
}

QSlider* trackBar(QWidget* parent, const char* name, int maximum)
{
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(18, 8, 360, 20);
    t->setRange(0, maximum);
    t->setTickInterval(3600);
    t->setTickPosition(QSlider::TicksBelow);
    t->setPageStep(3600);
    t->setValue(0);
    return t;
}

QLineEdit* timeEdit(QWidget* parent, const char* name, const QColor& colour)
{
    auto* e = new QLineEdit(QStringLiteral("--:--:--"), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(152, 36, 56, 22);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(arial(11, true));
    setTextColor(e, colour);
    return e;
}

}  // namespace

WindowingPage::WindowingPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Fenetrage"));
    const QFont smallBold = arial(11, true);

    controls::button(this, "Button_JourDesMesures", QRect(24, 18, 103, 25),
                     QStringLiteral("Jour des mesures"), arial(11, false));
    // "dd/mm/yyyy" at 16 pixels needs more than the design width.
    controls::label(this, "Label_JourDesMesures", QRect(148, 23, 100, 20), QStringLiteral("--/--/----"),
                    arial(16, true), clMaroon);

    const auto start = controls::group(this, "GroupBox_DebutFenetrage", QRect(4, 62, 400, 84),
                                       QStringLiteral("Heure du début des mesures "), smallBold);
    arrow(start.client, "Arrow_GaucheDebutMesures", QRect(0, 8, 18, 20), ArrowButton::Direction::Left);
    trackBar(start.client, "TrackBar_DebutMesures", 86399);
    arrow(start.client, "Arrow_DroiteDebutMesures", QRect(378, 8, 18, 20), ArrowButton::Direction::Right);
    timeEdit(start.client, "Edit_DebutMesures", clMaroon);
    controls::label(start.client, "Label_TU", QRect(216, 39, 15, 15), QStringLiteral("TU"), smallBold,
                    clMaroon);

    const auto duration = controls::group(this, "GroupBox_DureeFenetrage", QRect(6, 158, 400, 101),
                                          QStringLiteral("Durée des mesures "), smallBold);
    arrow(duration.client, "Arrow_GaucheDureeMesures", QRect(0, 8, 18, 20), ArrowButton::Direction::Left);
    trackBar(duration.client, "TrackBar_DureeMesures", 16200);
    arrow(duration.client, "Arrow_DroiteDureeMesures", QRect(378, 8, 18, 20), ArrowButton::Direction::Right);
    timeEdit(duration.client, "Edit_DureeMesures", clGreen);
    // "Fin 28:29:59 TU" and "(Fin --:--:-- TU)" need more than the design width.
    controls::label(duration.client, "Label_FinMesures", QRect(214, 39, 120, 15),
                    QStringLiteral("(Fin --:--:-- TU)"), smallBold, clMaroon);
    auto* capacity = controls::label(duration.client, "Label_CapaciteMemoire", QRect(100, 65, 160, 15),
                                     QStringLiteral("Capacité mémoire dépassée"), smallBold, clRed);
    capacity->setVisible(false);
}

}  // namespace kavorn
