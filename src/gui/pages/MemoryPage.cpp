#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/widgets/ColorProgress.h"

namespace kavorn {

using namespace look;

MemoryPage::MemoryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Memoire"));
    const QFont small = arial(11, false);
    const QFont smallBold = arial(11, true);

    auto* gauge = new ColorProgress(this);
    gauge->setObjectName(QStringLiteral("ColorProgress_OccupationMemoire"));
    gauge->setGeometry(6, 30, 400, 16);
    gauge->setFont(smallBold);
    gauge->setForeColor(QColor(128, 128, 255));
    gauge->setShowText(true);
    gauge->setProgress(0);

    controls::label(this, "Label_ResteEnregistrementMemoire", QRect(96, 51, 255, 14),
                    QStringLiteral("Evaluation du temps d'enregistrement restant"), smallBold, clNavy);
    controls::label(this, "Label_TitreNombreEnregistrementsMemoire", QRect(68, 67, 158, 14),
                    QStringLiteral("Nombre d'enregistrements :"), smallBold, clNavy);
    // The count takes up to seven digits: the label widens to the right.
    controls::label(this, "Label_NombreEnregistrementsMemoire", QRect(232, 67, 60, 14),
                    QStringLiteral("----"), smallBold, clNavy);

    const auto transfer = controls::group(this, "GroupBox_TransfertMemoire", QRect(4, 91, 400, 124),
                                          QStringLiteral("Transfert de la mémoire"), smallBold);
    controls::button(transfer.client, "Button_FichierTransfertMemoire", QRect(12, 12, 94, 25),
                     QStringLiteral("Nom du fichier"), small);
    controls::label(transfer.client, "Label_NomFichierTransfertMemoire", QRect(124, 17, 268, 14),
                    QStringLiteral("Aucun nom de fichier"), smallBold, clMaroon,
                    Qt::AlignRight | Qt::AlignVCenter);
    controls::button(transfer.client, "Button_TransfertMemoire", QRect(14, 56, 116, 25),
                     QStringLiteral("Démarrer le transfert"), small)
        ->setEnabled(false);
    controls::label(transfer.client, "Label_Transfert", QRect(144, 61, 139, 14),
                    QStringLiteral("Aucun transfert en cours"), smallBold, clGreen);
    controls::label(transfer.client, "Label_TempsEnregistrement", QRect(310, 64, 30, 14),
                    QStringLiteral("--:--:--"), smallBold, clBlack);
    auto* transferBar = new ColorProgress(transfer.client);
    transferBar->setObjectName(QStringLiteral("ColorProgress_Transfert"));
    transferBar->setGeometry(136, 79, 249, 15);
    transferBar->setForeColor(QColor(128, 111, 176));
    transferBar->setMaxValue(72005);
    transferBar->setProgress(0);

    const auto conversion = controls::group(this, "GroupBox_Conversion", QRect(6, 219, 400, 155),
                                            QStringLiteral("Conversion des données"), smallBold);
    controls::button(conversion.client, "Button_FichierConversion", QRect(14, 12, 130, 25),
                     QStringLiteral("Fichier données brutes"), small);
    controls::label(conversion.client, "Label_NomFichierConversion", QRect(156, 17, 234, 14),
                    QStringLiteral("Aucun nom de fichier"), smallBold, clMaroon,
                    Qt::AlignRight | Qt::AlignVCenter);
    controls::button(conversion.client, "Button_Conversion", QRect(12, 56, 92, 25),
                     QStringLiteral("Conversion"), small)
        ->setEnabled(false);
    controls::label(conversion.client, "Label_ResteConversion", QRect(144, 61, 159, 14),
                    QStringLiteral("Aucune conversion en cours"), smallBold, clGreen);
    controls::button(conversion.client, "Button_Visualiser", QRect(14, 96, 76, 25),
                     QStringLiteral("Visualiser"), small)
        ->setEnabled(false);

    controls::button(this, "Button_EffacerMemoire", QRect(272, 403, 130, 25),
                     QStringLiteral("Effacer la mémoire"), small);
}

}  // namespace kavorn
