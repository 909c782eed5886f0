#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/widgets/ColorProgress.h"

#include <QComboBox>
#include <QIcon>
#include <QToolButton>

namespace kavorn {

using namespace look;

namespace {

QToolButton* speedButton(QWidget* parent, const char* name, const QRect& geometry,
                         const QString& icon, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(25, 25));
    b->setToolTip(hint);
    b->setVisible(false);
    return b;
}

}  // namespace

ConnectionPanel::ConnectionPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Connexion"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto* connect = controls::button(this, "BitBtn_Connexion", QRect(4, 0, 116, 50),
                                     QStringLiteral("Connexion"), arial(12, false));
    connect->setIcon(QIcon(QStringLiteral(":/pictures/connexion.png")));
    connect->setIconSize(QSize(38, 38));

    auto* progress = new ColorProgress(this);
    progress->setObjectName(QStringLiteral("ColorProgress_Connexion"));
    progress->setGeometry(132, 20, 124, 16);
    progress->setShowText(false);
    progress->setForeColor(QColor(170, 253, 130));
    progress->setProgress(0);
    progress->setVisible(false);

    speedButton(this, "SpeedButton_LireConfiguration", QRect(164, 20, 28, 28),
                QStringLiteral(":/pictures/lire.png"),
                QStringLiteral("Lire la configuration du photomètre"));
    speedButton(this, "SpeedButton_EcrireConfiguration", QRect(200, 20, 28, 28),
                QStringLiteral(":/pictures/ecrire.png"),
                QStringLiteral("Ecrire la nouvelle configuration dans le photomètre"));

    // Only used as the list of port names found at the last search.
    auto* ports = new QComboBox(this);
    ports->setObjectName(QStringLiteral("ComboBox_PortCom"));
    ports->setGeometry(192, -1, 60, 21);
    ports->setVisible(false);

    auto* comment = controls::label(this, "Label_Commentaire", QRect(124, 36, 148, 15),
                                    QStringLiteral("en cours..."), arial(11, true), clPurple,
                                    Qt::AlignCenter);
    comment->setVisible(false);

    controls::label(this, "Label_Horloge", QRect(276, 4, 125, 35), QString(), arial(29, true), clGray,
                    Qt::AlignCenter);
    controls::label(this, "Label_TU_PC", QRect(399, 20, 16, 15), QStringLiteral("PC"), arial(12, true),
                    clNavy);
    controls::label(this, "Label_Date", QRect(256, 36, 157, 15), QString(), arial(11, true), clNavy,
                    Qt::AlignCenter);
}

}  // namespace kavorn
