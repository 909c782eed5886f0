#include "gui/pages/AboutPage.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"

#include <QPixmap>

namespace kavorn {

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_APropos"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(4, 3, 400, 400);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));

    controls::label(this, "Label_Version", QRect(132, 407, 164, 16), QStringLiteral("Version 1.2  - Janvier 2015"),
                    font(), look::clBlack);
}

}  // namespace kavorn
