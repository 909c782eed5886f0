#include "gui/viewer/ViewerWindow.h"

#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/chart/ChartExporter.h"
#include "gui/chart/ChartView.h"
#include "gui/chart/ContactOverlay.h"
#include "gui/chart/RememberedHemispheres.h"
#include "gui/viewer/AnalysisControl.h"
#include "gui/widgets/Resources.h"

#include "core/files/FileError.h"
#include "core/files/TimeAxis.h"
#include "core/protocol/ConfigurationCommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavorn {

namespace {

const QString InitialDate = QStringLiteral("Date :");
const QString InitialTime = QStringLiteral("Time :");
const QString InitialLatitude = QStringLiteral("Latitude  :");
const QString InitialLongitude = QStringLiteral("Longitude  :");
const QString InitialSize = QStringLiteral("Size :");

const QString ContactsTip = QStringLiteral(
    "Marquer les contacts de l'éclipse (C1, C2, Max, C3, C4) calculés pour "
    "la date et la position de la séquence");

QString sizeText(qsizetype count)
{
    return QStringLiteral("Data : %1 measures").arg(count);
}

// Tooltip of the size label when lines of the sequence were left out.
QString leftOutText(qsizetype count)
{
    if (count <= 0)
        return QString();
    if (count == 1)
        return QStringLiteral("1 ligne hors de la journée (00:00:00.00 à 23:59:59.99), ni tracée ni comptée");
    return QStringLiteral("%1 lignes hors de la journée (00:00:00.00 à 23:59:59.99), ni tracées ni comptées")
        .arg(count);
}

// A saved place is taken back only when the top of the window, where it is
// grabbed, is partly on a screen: a screen unplugged since must not leave
// the window out of reach.
bool reachable(const QRect& place)
{
    if (!place.isValid())
        return false;
    constexpr int GripHeight = 24;
    constexpr int GripWidth = 64;
    const QRect grip(place.left(), place.top(), place.width(), GripHeight);
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&grip](const QScreen* screen) {
        return screen->availableGeometry().intersected(grip).width() >= GripWidth;
    });
}

// The rows above and below the chart share their margins and spacing: the
// strip's controls stand under the header's.
constexpr int RowLeftMargin = 8;
constexpr int RowRightMargin = 4;
constexpr int RowSpacing = 6;
// Room after the reload picture, on top of the spacing, that sets it apart.
constexpr int PictureGap = 15;
constexpr QSize PictureSize(32, 32);
constexpr QSize ToolButtonSize(62, 24);
constexpr QSize SequenceBoxSize(60, 24);
constexpr int HeaderHeight = 36;
constexpr int StripHeight = 30;

// The longest readout: the latest time of day and the largest light value.
const QString LongestCursorText = QStringLiteral("Curseur : 23:59:59.999 UT, lumière 16777215");

QHBoxLayout* rowLayout(QWidget* panel)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(RowLeftMargin, 0, RowRightMargin, 0);
    row->setSpacing(RowSpacing);
    return row;
}

QToolButton* toolButton(QWidget* panel, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setFixedSize(ToolButtonSize);
    return button;
}

// A line of the sequence's header. It keeps at least the room of its first
// text: a longer line takes more when the row has it, and never makes the
// window wider.
QLabel* headerLabel(QWidget* panel, const char* name, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

// The reload picture; the style's own reload sign if the program lacks it.
QPixmap reloadPicture(const QStyle* style)
{
    const QPixmap stored = loadPicture(QStringLiteral("charger"));
    if (stored.isNull())
        return style->standardIcon(QStyle::SP_BrowserReload).pixmap(PictureSize);
    return stored.size() == PictureSize ? stored
                                        : stored.scaled(PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// ---------------------------------------------------------------------------

void ClickableImage::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

// ---------------------------------------------------------------------------

const QString ViewerWindow::GeometryKey = QStringLiteral("visualisation/geometrie");
const QString ViewerWindow::MaximizedKey = QStringLiteral("visualisation/agrandie");

ViewerWindow::ViewerWindow(Prompts& prompts, QWidget* parent) : QWidget(parent, Qt::Window), m_prompts(prompts)
{
    setObjectName(names::ViewerForm);
    setWindowTitle(QStringLiteral("Visualisation des données"));
    setGeometry(695, 197, 1004, 785);

    buildControls();
    buildTools();
    setupChart();
    restorePlace();
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::restorePlace()
{
    const QSettings settings;
    const QRect place = settings.value(GeometryKey).toRect();
    if (!reachable(place))
        return;
    setGeometry(place);
    if (settings.value(MaximizedKey).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ViewerWindow::savePlace()
{
    QSettings settings;
    settings.setValue(GeometryKey, normalGeometry().isValid() ? normalGeometry() : geometry());
    settings.setValue(MaximizedKey, isMaximized());
}

void ViewerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window being minimised: its place stays.
    if (!event->spontaneous())
        savePlace();
}

void ViewerWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_menuPanel = new QWidget(this);
    m_menuPanel->setObjectName(names::MenuPanel);
    m_menuPanel->setFixedHeight(HeaderHeight);
    QFont panelFont = m_menuPanel->font();
    panelFont.setPointSizeF(8);
    m_menuPanel->setFont(panelFont);
    layout->addWidget(m_menuPanel);
    buildSequenceChoice();
    buildHeaderLines();
    layOutHeader();

    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(names::ViewerChart);
    layout->addWidget(m_chart, 1);
    connectHeader();
}

void ViewerWindow::buildSequenceChoice()
{
    m_reloadImage = new ClickableImage(m_menuPanel);
    m_reloadImage->setObjectName(names::ReloadImage);
    m_reloadImage->setFixedSize(PictureSize);
    m_reloadImage->setPixmap(reloadPicture(style()));
    m_reloadImage->setCursor(Qt::PointingHandCursor);
    m_reloadImage->setToolTip(QStringLiteral("Relire le fichier converti"));

    m_sequenceLabel = new QLabel(QStringLiteral("Sequence :"), m_menuPanel);
    m_sequenceLabel->setObjectName(names::SequenceLabel);
    QFont bold = m_sequenceLabel->font();
    bold.setBold(true);
    m_sequenceLabel->setFont(bold);

    m_sequenceBox = new QComboBox(m_menuPanel);
    m_sequenceBox->setObjectName(names::SequenceBox);
    m_sequenceBox->setEditable(true);
    m_sequenceBox->setInsertPolicy(QComboBox::NoInsert);
    m_sequenceBox->setFixedSize(SequenceBoxSize);

    m_wholeViewButton = toolButton(m_menuPanel, names::WholeViewButton, QStringLiteral("Tout voir"),
                                   QStringLiteral("Revoir toute la séquence (ou double-clic sur le graphique)"));
    m_pngButton = toolButton(m_menuPanel, names::PngButton, QStringLiteral("PNG..."),
                             QStringLiteral("Enregistrer le graphique affiché en image PNG"));
}

void ViewerWindow::buildHeaderLines()
{
    m_dateLabel = headerLabel(m_menuPanel, names::SequenceDateLabel, InitialDate);
    m_timeLabel = headerLabel(m_menuPanel, names::SequenceTimeLabel, InitialTime);
    m_latitudeLabel = headerLabel(m_menuPanel, names::SequenceLatitudeLabel, InitialLatitude);
    m_longitudeLabel = headerLabel(m_menuPanel, names::SequenceLongitudeLabel, InitialLongitude);
    m_sizeLabel = headerLabel(m_menuPanel, names::SequenceSizeLabel, InitialSize);
}

void ViewerWindow::layOutHeader()
{
    QHBoxLayout* row = rowLayout(m_menuPanel);
    row->addWidget(m_reloadImage);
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

void ViewerWindow::connectHeader()
{
    connect(m_sequenceBox, &QComboBox::currentIndexChanged, this, &ViewerWindow::sequenceChosen);
    // Text typed in the box that names no sequence is put back to the one shown.
    // The box alone is touched: the edit also finishes when the window, being
    // destroyed, loses the focus, after this object's own part is gone.
    QComboBox* const box = m_sequenceBox;
    connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const int index = box->currentIndex();
        if (box->findText(box->currentText()) < 0)
            box->setEditText(index >= 0 ? box->itemText(index) : QString());
    });
    connect(m_reloadImage, &ClickableImage::clicked, this, &ViewerWindow::reload);
    connect(m_wholeViewButton, &QToolButton::clicked, this, &ViewerWindow::showWholeSequence);
    connect(m_pngButton, &QToolButton::clicked, this, &ViewerWindow::exportChart);
}

void ViewerWindow::buildTools()
{
    m_toolsPanel = new QWidget(this);
    m_toolsPanel->setObjectName(names::ToolsPanel);
    m_toolsPanel->setFixedHeight(StripHeight);
    m_toolsPanel->setFont(m_menuPanel->font());
    layout()->addWidget(m_toolsPanel);

    m_contactsBox = new QCheckBox(QStringLiteral("Contacts"), m_toolsPanel);
    m_contactsBox->setObjectName(names::ContactsBox);
    m_contactsBox->setToolTip(ContactsTip);

    m_csvButton = toolButton(m_toolsPanel, names::CsvButton, QStringLiteral("CSV..."),
                             QStringLiteral("Enregistrer les mesures de la séquence affichée en CSV "
                                            "(heure UT hh:mm:ss.zzz;lumière)"));
    m_imageButton = toolButton(m_toolsPanel, names::ImageButton, QStringLiteral("Image..."),
                               QStringLiteral("Enregistrer le graphique en image PNG ou en document PDF, "
                                              "à la taille choisie"));
    m_imageButton->setPopupMode(QToolButton::InstantPopup);
    m_imageButton->setMenu(buildImageMenu());

    m_cursorLabel = new QLabel(ChartView::InitialReadout, m_toolsPanel);
    m_cursorLabel->setObjectName(names::CursorLabel);
    m_cursorLabel->setToolTip(QStringLiteral("Heure (UT) et valeur de la mesure la plus proche de la souris"));
    // Room for any reading, so that the window never grows as the mouse moves.
    m_cursorLabel->setMinimumWidth(m_cursorLabel->fontMetrics().horizontalAdvance(LongestCursorText));

    m_analysis = new AnalysisControl(m_toolsPanel, *m_chart, [this] { return hemispheres(); });
    m_compareButton = toolButton(m_toolsPanel, names::CompareButton, QStringLiteral("Comparer…"),
                                 QStringLiteral("Comparer sur un même graphique des séquences de ce fichier "
                                                "et d'autres fichiers convertis"));
    m_compareButton->setFixedSize(m_compareButton->sizeHint().expandedTo(ToolButtonSize));

    layOutTools();
    connect(m_csvButton, &QToolButton::clicked, this, [this] { m_exporter->chooseCsvFile(); });
    connect(m_compareButton, &QToolButton::clicked, this, &ViewerWindow::comparisonWanted);
    connect(m_analysis, &AnalysisControl::analysed, this, &ViewerWindow::shownSequenceChanged);
    connect(m_contactsBox, &QCheckBox::toggled, this, [this] {
        updateContactLines();
        m_chart->replot(QCustomPlot::rpQueuedReplot);
    });
}

QMenu* ViewerWindow::buildImageMenu()
{
    QMenu* sizes = makeImageMenu(
        m_imageButton, [this](ImageFormat format, ImageSize size) { m_exporter->chooseImageFile(format, size); });
    sizes->setObjectName(names::ImageSizeMenu);
    return sizes;
}

void ViewerWindow::layOutTools()
{
    // Each control stands under one of the header's: "Contacts" under the
    // sequence's number, the exports under "Tout voir" and "PNG...", the
    // readout under the header lines. Nothing stands under the picture: a
    // blank as wide as the picture, its spacing and its gap.
    QHBoxLayout* row = rowLayout(m_toolsPanel);
    row->addSpacing(PictureSize.width() + RowSpacing + PictureGap);
    m_contactsBox->setMinimumWidth(m_sequenceLabel->sizeHint().width() + RowSpacing + SequenceBoxSize.width());
    row->addWidget(m_contactsBox);
    row->addWidget(m_csvButton);
    row->addWidget(m_imageButton);
    row->addWidget(m_cursorLabel, 1);
    row->addWidget(m_analysis->button());
    row->addWidget(m_compareButton);
}

std::optional<double> ViewerWindow::shownClockOffset() const
{
    const EclipseAnalysis* analysis = m_analysis->shown();
    if (analysis != nullptr && analysis->ok() && analysis->sequence == m_shownSequence)
        return analysis->fit.clockOffset;
    return std::nullopt;
}

std::optional<Hemispheres> ViewerWindow::hemispheres()
{
    return RememberedHemispheres::readOrAsk(m_prompts);
}

void ViewerWindow::updateContactLines()
{
    m_contacts->clear();
    m_contactsBox->setToolTip(ContactsTip);
    const SequenceInfo* s = m_store.find(m_shownSequence);
    if (!m_contactsBox->isChecked() || s == nullptr || !s->hasHeader)
        return;
    const std::optional<QDate> day = sequenceDate(s->dateLine);
    if (!day || !eclipseNear(*day)) {
        m_contactsBox->setToolTip(QStringLiteral("Aucune éclipse de Soleil connue à la date de cette séquence."));
        return;
    }
    const std::optional<Hemispheres> sides = hemispheres();
    if (!sides) {
        const QSignalBlocker block(m_contactsBox);
        m_contactsBox->setChecked(false);
        return;
    }
    const Result<SequenceContacts> drawn = m_contacts->draw(s->dateLine, s->latitudeLine, s->longitudeLine, *sides);
    m_contactsBox->setToolTip(drawn ? QStringLiteral("Contacts de l'éclipse du %1 (%2 à la position de la séquence)")
                                          .arg(instrumentDayText(drawn->eclipseDate), localEclipseKindText(drawn->kind))
                                    : drawn.reason());
}

void ViewerWindow::setupChart()
{
    m_sequenceChart = std::make_unique<SequenceChart>(*m_chart);
    m_contacts = std::make_unique<ContactOverlay>(*m_chart);
    m_view = std::make_unique<ChartView>(*m_sequenceChart, *m_cursorLabel);
    m_exporter = std::make_unique<ChartExporter>(
        m_prompts, *m_view,
        ExportTexts{windowTitle(), QStringLiteral("Exporter les mesures de la séquence"),
                    QStringLiteral("Aucune séquence affichée : il n'y a rien à exporter.")});
    m_exporter->hasContent = [this] { return m_store.find(m_shownSequence) != nullptr; };
    m_exporter->suggestedPath = [this](const QString& suffix) { return suggestedExportName(suffix); };
    m_exporter->writeCsv = [this](QIODevice& device) {
        const SequenceInfo* s = m_store.find(m_shownSequence);
        (void)writeTimeOfDayCsv(device, m_store.stampsOf(*s), m_store.lightsOf(*s));
    };
}

// ---------------------------------------------------------------------------

void ViewerWindow::reportError(const QString& text)
{
    m_prompts.warn(QStringLiteral("Visualisation des données"), text);
}

bool ViewerWindow::loadConvertedFile()
{
    if (m_convertedFileName.isEmpty()) {
        reportError(
            QStringLiteral("Aucun fichier de données converties à afficher : "
                           "faites d'abord une conversion."));
        return false;
    }

    const std::unique_ptr<QIODevice> file =
        fileOpener ? fileOpener(m_convertedFileName) : std::make_unique<QFile>(m_convertedFileName);
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        reportError(fileErrorMessage(FileAction::Open, m_convertedFileName,
                                     frenchFileReason(QFileDevice::OpenError, file->errorString())));
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Let go of the previous file's measures before reading the new ones.
    m_store = SequenceStore();
    m_sequenceChart->clear();
    m_shownSequence = -1;

    LoadResult result = loadConvertedCsv(*file);
    m_store = std::move(result.store);

    fillSequenceList();
    const SequenceInfo* first = m_store.find(1);
    if (!first && !m_store.sequences.empty())
        first = &m_store.sequences.front();
    if (first)
        showSequence(first->number);
    else
        showNoSequence();
    QApplication::restoreOverrideCursor();

    if (result.ok() && m_store.measureCount() == 0) {
        reportError(QStringLiteral("Le fichier « %1 » ne contient aucune mesure : rien à afficher.")
                        .arg(QDir::toNativeSeparators(m_convertedFileName)));
        return false;
    }
    if (result.ok())
        return true;
    QString text = result.message;
    if (result.status != LoadResult::InvalidLine)
        text = QStringLiteral("Fichier « %1 » : %2").arg(QDir::toNativeSeparators(m_convertedFileName), text);
    QString tail;
    if (result.status == LoadResult::InvalidLine)
        tail = QStringLiteral("Seules les mesures lues avant cette ligne sont affichées.");
    else if (result.status == LoadResult::ReadFailed)
        tail = QStringLiteral("Seules les mesures lues avant l'erreur sont affichées.");
    reportError(tail.isEmpty() ? text : text + QLatin1Char('\n') + tail);
    return false;
}

void ViewerWindow::fillSequenceList()
{
    const QSignalBlocker block(m_sequenceBox);
    m_sequenceBox->clear();
    m_sequenceBox->setEditText(QString());
    for (const SequenceInfo& s : m_store.sequences) {
        m_sequenceBox->addItem(QString::number(s.number), s.number);
        if (!s.hasHeader)
            m_sequenceBox->setItemData(m_sequenceBox->count() - 1,
                                       QStringLiteral("Mesures placées avant le premier en-tête du fichier"),
                                       Qt::ToolTipRole);
    }
    m_sequenceBox->setCurrentIndex(-1);
}

void ViewerWindow::setHeaderLabels(const QString& date, const QString& time, const QString& latitude,
                                   const QString& longitude)
{
    m_dateLabel->setText(date);
    m_timeLabel->setText(time);
    m_latitudeLabel->setText(latitude);
    m_longitudeLabel->setText(longitude);
}

void ViewerWindow::setSizeLabel(qsizetype count, bool cut)
{
    // A sequence the reading stopped inside never passes for whole.
    m_sizeLabel->setText(cut ? sizeText(count) + QStringLiteral(" (lecture interrompue : la suite manque)")
                             : sizeText(count));
}

void ViewerWindow::showNoSequence()
{
    setHeaderLabels(InitialDate, InitialTime, InitialLatitude, InitialLongitude);
    setSizeLabel(0);
    m_sizeLabel->setToolTip(QString());
    m_view->clearReadout(false);
    m_sequenceChart->clear();
    m_shownSequence = -1;
    updateContactLines();
    m_analysis->sequenceShown(m_store, nullptr);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

bool ViewerWindow::showSequence(int n)
{
    const SequenceInfo* s = m_store.find(n);
    if (!s)
        return false;

    if (s->hasHeader)
        setHeaderLabels(s->dateLine, s->timeLine, s->latitudeLine, s->longitudeLine);
    else
        setHeaderLabels(InitialDate, QStringLiteral("Time : avant le premier en-tête"), InitialLatitude,
                        InitialLongitude);
    m_view->clearReadout(false);  // the chart is drawn again whole below

    bool shown = false;  // the whole sequence is fitted, not the measures in view
    m_view->refit([&] { shown = m_sequenceChart->showSequence(m_store, *s); });
    if (!shown) {
        setSizeLabel(s->count, s->cut);
        m_sizeLabel->setToolTip(QString());
        m_shownSequence = -1;
        updateContactLines();
        m_analysis->sequenceShown(m_store, nullptr);
        m_chart->replot(QCustomPlot::rpQueuedReplot);
        reportError(
            QStringLiteral("Mémoire insuffisante pour tracer les %1 mesures de la séquence %2.").arg(s->count).arg(n));
        return false;
    }
    // Stamps outside the day (an erased slot) are neither drawn nor counted.
    setSizeLabel(m_sequenceChart->placed().placed, s->cut);
    m_sizeLabel->setToolTip(leftOutText(m_sequenceChart->placed().leftOut));

    m_shownSequence = n;
    {
        const QSignalBlocker block(m_sequenceBox);
        const int index = m_sequenceBox->findData(n);
        if (index >= 0)
            m_sequenceBox->setCurrentIndex(index);
    }
    updateContactLines();
    m_analysis->sequenceShown(m_store, s);
    emit shownSequenceChanged();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

void ViewerWindow::showWholeSequence()
{
    m_view->showAll();
}

void ViewerWindow::showAndLoad()
{
    show();
    raise();
    activateWindow();
    loadConvertedFile();
}

bool ViewerWindow::exportPng(const QString& path)
{
    return exportImage(path, ImageFormat::Png, {});
}

bool ViewerWindow::exportImage(const QString& path, ImageFormat format, ImageSize size)
{
    return m_exporter->exportImage(path, format, size);
}

bool ViewerWindow::exportCsv(const QString& path)
{
    return m_exporter->exportCsv(path);
}

// ---------------------------------------------------------------------------

void ViewerWindow::sequenceChosen(int index)
{
    if (index < 0)
        return;
    showSequence(m_sequenceBox->itemData(index).toInt());
}

void ViewerWindow::reload()
{
    loadConvertedFile();
}

QString ViewerWindow::suggestedExportName(const QString& suffix) const
{
    const QFileInfo source(m_convertedFileName);
    return source.dir().filePath(
        QStringLiteral("%1_sequence%2.%3").arg(source.completeBaseName()).arg(m_shownSequence).arg(suffix));
}

void ViewerWindow::exportChart()
{
    m_exporter->chooseImageFile(ImageFormat::Png, {});
}

}  // namespace kavorn
