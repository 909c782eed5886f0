/*
 * Builds a fixed-height row of controls and keeps its texts up to date. The constructor creates
 * the widgets, lays them out, then connects them, so the connections find every widget in place.
 * What the user does goes out as signals, a chosen sequence as its number; the row itself loads
 * nothing. The owner answers by calling listSequences when the file changes, then showChosen,
 * showHeaderOf and showSize for the sequence shown. The calls that change the box hold back its
 * signals, so they do not come back as a choice of the user.
 */
#include "gui/viewer/SequenceCaption.h"

#include "gui/ObjectNames.h"
#include "gui/viewer/ViewerRows.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/Resources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace kavorn {

using namespace viewer;

namespace {

// These texts serve twice: headerLabel measures each label's minimum width from them, and setLines
// puts the first four back when there is nothing to show.
const QString InitialDate = QStringLiteral("Date :");
const QString InitialTime = QStringLiteral("Time :");
const QString InitialLatitude = QStringLiteral("Latitude  :");
const QString InitialLongitude = QStringLiteral("Longitude  :");
const QString InitialSize = QStringLiteral("Size :");

QString sizeText(qsizetype count)
{
    return QStringLiteral("Data : %1 measures").arg(count);
}

// Tooltip of the size label when lines of the sequence were left out.
QString leftOutText(qsizetype count)
{
    // An empty tooltip is no tooltip, so a sequence with nothing left out clears the one before
    // it.
    if (count <= 0)
        return QString();
    if (count == 1)
        return QStringLiteral("1 ligne hors de la journée (00:00:00.00 à 23:59:59.99), ni tracée ni comptée");
    return QStringLiteral("%1 lignes hors de la journée (00:00:00.00 à 23:59:59.99), ni tracées ni comptées")
        .arg(count);
}

// A line of the sequence's header. It keeps at least the room of its first
// text: a longer line takes more when the row has it, and never makes the
// window wider.
QLabel* headerLabel(QWidget* panel, const char* name, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    // Measured once, from the first text. An explicit minimum replaces the label's own, which
    // would follow each longer text and push the window wider.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

// The reload picture; the style's own reload sign if the program lacks it.
QPixmap reloadPicture(const QStyle* style)
{
    const QPixmap stored = loadPicture(QStringLiteral("charger"));
    if (stored.isNull())
        return style->standardIcon(QStyle::SP_BrowserReload).pixmap(PictureSize);
    // The shape is kept, so the result may be smaller than 32 x 32 on one side: a 64 x 32 picture
    // becomes 32 x 16.
    return stored.size() == PictureSize ? stored
                                        : stored.scaled(PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

SequenceCaption::SequenceCaption(QWidget* parent) : QWidget(parent)
{
    setObjectName(names::MenuPanel);
    setFixedHeight(HeaderHeight);
    QFont panelFont = font();
    panelFont.setPointSizeF(RowPointSize);
    // Set before the children are built: they inherit this font, and headerLabel measures its
    // widths with it.
    setFont(panelFont);
    buildSequenceChoice();
    buildHeaderLines();
    layOut();

    // The index is -1 when no item is chosen, and nothing is sent then. Otherwise the item's data
    // goes out, not its place in the list: the first item may well be sequence 4.
    connect(m_sequenceBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit sequenceChosen(m_sequenceBox->itemData(index).toInt());
    });
    // Text typed in the box that names no sequence is put back to the one shown.
    // The box alone is touched: the edit also finishes when the window, being
    // destroyed, loses the focus, after this object's own part is gone.
    QComboBox* const box = m_sequenceBox;
    connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const int index = box->currentIndex();
        // With 3 shown, typing 99 when no such item exists brings back "3"; with nothing shown the
        // text is emptied. Text that matches an item is left alone.
        if (box->findText(box->currentText()) < 0)
            box->setEditText(index >= 0 ? box->itemText(index) : QString());
    });
    connect(m_reloadImage, &ClickableImage::clicked, this, &SequenceCaption::reloadClicked);
    connect(m_wholeViewButton, &QToolButton::clicked, this, &SequenceCaption::wholeViewClicked);
    connect(m_pngButton, &QToolButton::clicked, this, &SequenceCaption::pngClicked);
}

void SequenceCaption::buildSequenceChoice()
{
    m_reloadImage = new ClickableImage(this);
    m_reloadImage->setObjectName(names::ReloadImage);
    m_reloadImage->setFixedSize(PictureSize);
    m_reloadImage->setPixmap(reloadPicture(style()));
    m_reloadImage->setCursor(Qt::PointingHandCursor);
    m_reloadImage->setToolTip(QStringLiteral("Relire le fichier converti"));

    m_sequenceLabel = new QLabel(QStringLiteral("Sequence :"), this);
    m_sequenceLabel->setObjectName(names::SequenceLabel);
    QFont bold = m_sequenceLabel->font();
    bold.setBold(true);
    m_sequenceLabel->setFont(bold);

    m_sequenceBox = new QComboBox(this);
    m_sequenceBox->setObjectName(names::SequenceBox);
    // Needed before the constructor connects to lineEdit(), which is null while the box is not
    // editable.
    m_sequenceBox->setEditable(true);
    // Typed text never becomes an item, so each item comes from listSequences and carries a number
    // as its data.
    m_sequenceBox->setInsertPolicy(QComboBox::NoInsert);
    m_sequenceBox->setFixedSize(SequenceBoxSize);

    m_wholeViewButton = toolButton(this, names::WholeViewButton, QStringLiteral("Tout voir"),
                                   QStringLiteral("Revoir toute la séquence (ou double-clic sur le graphique)"));
    m_pngButton = toolButton(this, names::PngButton, QStringLiteral("PNG..."),
                             QStringLiteral("Enregistrer le graphique affiché en image PNG"));
}

void SequenceCaption::buildHeaderLines()
{
    m_dateLabel = headerLabel(this, names::SequenceDateLabel, InitialDate);
    m_timeLabel = headerLabel(this, names::SequenceTimeLabel, InitialTime);
    m_latitudeLabel = headerLabel(this, names::SequenceLatitudeLabel, InitialLatitude);
    m_longitudeLabel = headerLabel(this, names::SequenceLongitudeLabel, InitialLongitude);
    m_sizeLabel = headerLabel(this, names::SequenceSizeLabel, InitialSize);
}

void SequenceCaption::layOut()
{
    QHBoxLayout* row = rowLayout(this);
    row->addWidget(m_reloadImage);
    // The strip below leaves the same offset as a single blank, 32 + 6 + 15 = 53 pixels, so a
    // change here must be made there too.
    row->addSpacing(PictureGap);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_sequenceLabel, m_sequenceBox, m_wholeViewButton, m_pngButton})
        row->addWidget(control);
    // The header lines take their whole width and share what is left of
    // the row evenly after each of them.
    for (QLabel* line : {m_dateLabel, m_timeLabel, m_latitudeLabel, m_longitudeLabel, m_sizeLabel}) {
        row->addWidget(line);
        row->addStretch(1);
    }
}

int SequenceCaption::sequenceChoiceWidth() const
{
    // From the left of the label to the right of the box: a label 70 pixels wide gives 70 + 6 + 60
    // = 136. The strip takes it as the minimum width of "Contacts", which puts its next button
    // under "Tout voir".
    return m_sequenceLabel->sizeHint().width() + RowSpacing + SequenceBoxSize.width();
}

void SequenceCaption::listSequences(const SequenceStore& store)
{
    // Held until the function returns, since clearing, adding the first item and the final reset
    // each may change the current index.
    const QSignalBlocker block(m_sequenceBox);
    m_sequenceBox->clear();
    m_sequenceBox->setEditText(QString());
    for (const SequenceInfo& s : store.sequences) {
        // The number is both the text, matched against what is typed, and the data, which
        // showChosen searches.
        m_sequenceBox->addItem(QString::number(s.number), s.number);
        if (!s.hasHeader)
            m_sequenceBox->setItemData(m_sequenceBox->count() - 1,
                                       QStringLiteral("Mesures placées avant le premier en-tête du fichier"),
                                       Qt::ToolTipRole);
    }
    // Adding to an empty box makes the first item current; this undoes it.
    m_sequenceBox->setCurrentIndex(-1);
}

void SequenceCaption::setLines(const QString& date, const QString& time, const QString& latitude,
                               const QString& longitude)
{
    m_dateLabel->setText(date);
    m_timeLabel->setText(time);
    m_latitudeLabel->setText(latitude);
    m_longitudeLabel->setText(longitude);
}

void SequenceCaption::showHeaderOf(const SequenceInfo& s)
{
    // Without a header all four lines are still rewritten, so none keeps a value of the sequence
    // shown before.
    if (s.hasHeader)
        setLines(s.dateLine, s.timeLine, s.latitudeLine, s.longitudeLine);
    else
        setLines(InitialDate, QStringLiteral("Time : avant le premier en-tête"), InitialLatitude, InitialLongitude);
}

void SequenceCaption::showChosen(int number)
{
    const QSignalBlocker block(m_sequenceBox);
    const int index = m_sequenceBox->findData(number);
    // A number that no item holds gives -1, and the box stays as it was instead of being emptied.
    if (index >= 0)
        m_sequenceBox->setCurrentIndex(index);
}

void SequenceCaption::showNoSequence()
{
    setLines(InitialDate, InitialTime, InitialLatitude, InitialLongitude);
    // The label then reads "Data : 0 measures", not InitialSize, and the default leftOut of 0
    // removes the tooltip.
    showSize(0, false);
}

void SequenceCaption::showSize(qsizetype count, bool cut, qsizetype leftOut)
{
    // A sequence the reading stopped inside never passes for whole.
    m_sizeLabel->setText(cut ? sizeText(count) + QStringLiteral(" (lecture interrompue : la suite manque)")
                             : sizeText(count));
    // Rewritten at each call, even for 0, so the tooltip always belongs to the count beside it.
    m_sizeLabel->setToolTip(leftOutText(leftOut));
}

}  // namespace kavorn
