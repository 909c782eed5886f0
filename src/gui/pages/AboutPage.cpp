/*
 * Lays out the page at fixed pixel positions and passes the button's click on as a signal; opening
 * the guide is left to whoever listens to guideRequested().
 */
#include "gui/pages/AboutPage.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/guide/GuideSections.h"

#include <QPixmap>
#include <QPushButton>

namespace kavorn {

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    guide::setSection(*this, guide::Top);
    setObjectName(names::AboutTab);

    auto* picture = new QLabel(this);
    picture->setObjectName(names::AboutPicture);
    // The picture ends at y = 402, just above the button's top at 404.
    picture->setGeometry(4, 3, 400, 400);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));

    controls::label(this, names::VersionLabel, QRect(132, 407, 164, 16), QStringLiteral("Version 1.2  - Janvier 2015"),
                    font(), look::clBlack);

    // The button ends 4 pixels before the version label: 4 + 124 = 128, against 132.
    QPushButton* guide = controls::button(this, names::GuideButton, QRect(4, 404, 124, 22),
                                          QStringLiteral("Guide de l'utilisateur"), look::arial(12, false));
    guide->setToolTip(QStringLiteral("Ouvre le guide de l'utilisateur (touche F1 : à la page en cours)"));
    connect(guide, &QPushButton::clicked, this, &AboutPage::guideRequested);
}

}  // namespace kavorn
