#include "gui/viewer/ViewerTools.h"

#include "gui/ObjectNames.h"
#include "gui/chart/ChartView.h"
#include "gui/viewer/SequenceCaption.h"
#include "gui/viewer/ViewerRows.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>

namespace kavorn {

using namespace viewer;

namespace {

// The longest readout: the latest time of day and the largest light value.
const QString LongestCursorText = QStringLiteral("Curseur : 23:59:59.999 UT, lumière 16777215");

}  // namespace

const QString ViewerTools::ContactsTip = QStringLiteral(
    "Marquer les contacts de l'éclipse (C1, C2, Max, C3, C4) calculés pour "
    "la date et la position de la séquence");

ViewerTools::ViewerTools(QWidget* parent, const SequenceCaption& header,
                         const std::function<void(ImageFormat, ImageSize)>& imageChosen)
    : QWidget(parent)
{
    setObjectName(names::ToolsPanel);
    setFixedHeight(StripHeight);
    setFont(header.font());

    m_contactsBox = new QCheckBox(QStringLiteral("Contacts"), this);
    m_contactsBox->setObjectName(names::ContactsBox);
    m_contactsBox->setToolTip(ContactsTip);

    m_csvButton = toolButton(this, names::CsvButton, QStringLiteral("CSV..."),
                             QStringLiteral("Enregistrer les mesures de la séquence affichée en CSV "
                                            "(heure UT hh:mm:ss.zzz;lumière)"));
    m_imageButton = toolButton(this, names::ImageButton, QStringLiteral("Image..."),
                               QStringLiteral("Enregistrer le graphique en image PNG ou en document PDF, "
                                              "à la taille choisie"));
    m_imageButton->setPopupMode(QToolButton::InstantPopup);
    QMenu* sizes = makeImageMenu(m_imageButton, imageChosen);
    sizes->setObjectName(names::ImageSizeMenu);
    m_imageButton->setMenu(sizes);

    m_cursorLabel = new QLabel(ChartView::InitialReadout, this);
    m_cursorLabel->setObjectName(names::CursorLabel);
    m_cursorLabel->setToolTip(QStringLiteral("Heure (UT) et valeur de la mesure la plus proche de la souris"));
    // Room for any reading, so that the window never grows as the mouse moves.
    m_cursorLabel->setMinimumWidth(m_cursorLabel->fontMetrics().horizontalAdvance(LongestCursorText));

    m_compareButton = toolButton(this, names::CompareButton, QStringLiteral("Comparer…"),
                                 QStringLiteral("Comparer sur un même graphique des séquences de ce fichier "
                                                "et d'autres fichiers convertis"));
    m_compareButton->setFixedSize(m_compareButton->sizeHint().expandedTo(ToolButtonSize));
    layOut(header);
}

void ViewerTools::layOut(const SequenceCaption& header)
{
    // Each control stands under one of the header's: "Contacts" under the
    // sequence's number, the exports under "Tout voir" and "PNG...", the
    // readout under the header lines. Nothing stands under the picture: a
    // blank as wide as the picture, its spacing and its gap.
    m_row = rowLayout(this);
    m_row->addSpacing(PictureSize.width() + RowSpacing + PictureGap);
    m_contactsBox->setMinimumWidth(header.sequenceChoiceWidth());
    m_row->addWidget(m_contactsBox);
    m_row->addWidget(m_csvButton);
    m_row->addWidget(m_imageButton);
    m_row->addWidget(m_cursorLabel, 1);
    m_row->addWidget(m_compareButton);
}

void ViewerTools::placeAnalysisButton(QToolButton* button)
{
    m_row->insertWidget(m_row->indexOf(m_compareButton), button);
}

void ViewerTools::placeNotesButton(QToolButton* button)
{
    m_row->insertWidget(m_row->indexOf(m_compareButton), button);
}

}  // namespace kavorn
