/*
 * Gathers sequences from several files in a list and draws them as curves on one chart. An edit of
 * the list or of the choices goes through listChanged(), which stores both and starts a short
 * timer. The timer calls refresh(), which starts a reading when m_read lacks some of the entries
 * and otherwise goes straight to redraw(). A reading ends in loadingEnded(), which hands the
 * result to m_read, where redraw() then looks the entries up. One reading runs at a time: a
 * refresh asked for meanwhile is noted in m_refreshAgain and made once the reading ends.
 */
#include "gui/compare/CompareWindow.h"

#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/chart/ChartExporter.h"
#include "gui/chart/ChartView.h"
#include "gui/chart/CompareChart.h"
#include "gui/chart/ExportButtons.h"
#include "gui/compare/CompareChoices.h"
#include "gui/compare/CompareListModel.h"
#include "gui/compare/CompareListView.h"
#include "gui/compare/CompareReading.h"
#include "gui/compare/RememberedComparison.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/guide/GuideSections.h"
#include "gui/widgets/WindowPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <utility>

namespace kavorn {

namespace {

const QString Title = QStringLiteral("Comparer des enregistrements");

}  // namespace

// Bound to the remembering's own keys, so they are ready before any use.
const QString& CompareWindow::EntriesKey = RememberedComparison::EntriesKey;
const QString& CompareWindow::AlignmentKey = RememberedComparison::AlignmentKey;
const QString& CompareWindow::NormalisationKey = RememberedComparison::NormalisationKey;
const QString& CompareWindow::ReferenceKey = RememberedComparison::ReferenceKey;

// restore() comes last because it fills the model and the choices that the build methods create.
// It starts no reading: the chart waits for a call of refresh() or for the first edit.
CompareWindow::CompareWindow(Prompts& prompts, QWidget* parent) : QWidget(parent, Qt::Window), m_prompts(prompts)
{
    setObjectName(names::CompareForm);
    guide::setSection(*this, guide::Comparison);
    setWindowTitle(Title);
    resize(1300, 760);
    keepOnScreen(*this);

    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    buildList();
    side->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_addShownButton, m_addFileButton, m_removeButton})
        buttons->addWidget(b);
    side->addLayout(buttons);
    buildChoices();
    side->addWidget(m_choices);
    side->addWidget(m_problemsLabel);
    side->addWidget(m_reading);

    auto* main = new QVBoxLayout;
    layout->addLayout(main, 1);
    buildChart();
    main->addWidget(m_plot, 1);
    // Has to follow buildChart(), since the view and the exporter made in buildTools() take the
    // chart by reference.
    main->addWidget(buildTools());

    // Starting a timer that already runs begins its wait again: edits at 0, 100 and 150 ms lead to
    // a single refresh at about 350 ms.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(200);
    connect(m_refreshTimer, &QTimer::timeout, this, &CompareWindow::refresh);
    restore();
}

// The reading under way, if any, is stopped and waited for by m_reading.
CompareWindow::~CompareWindow() = default;

void CompareWindow::buildList()
{
    m_model = new CompareListModel(this);
    m_list = new CompareListView(*m_model, this);
    // Changes made in the list itself arrive by this signal; addEntry() and removeEntry() call
    // listChanged() themselves.
    connect(m_model, &CompareListModel::edited, this, &CompareWindow::listChanged);

    m_addShownButton = new QPushButton(QStringLiteral("Ajouter la séquence affichée"), this);
    m_addShownButton->setObjectName(names::CompareAddShownButton);
    m_addFileButton = new QPushButton(QStringLiteral("Ajouter un fichier..."), this);
    m_addFileButton->setObjectName(names::CompareAddFileButton);
    m_addFileButton->setToolTip(QStringLiteral("Ajouter une séquence d'un autre fichier converti"));
    m_removeButton = new QPushButton(QStringLiteral("Retirer"), this);
    m_removeButton->setObjectName(names::CompareRemoveButton);

    connect(m_addShownButton, &QPushButton::clicked, this, [this] {
        // The button is enabled until setShownSequence() is first called, so a click can come
        // while the file is still empty and the sequence still -1.
        if (m_shownFile.isEmpty() || m_shownSequence < 0) {
            warn(QStringLiteral("Aucune séquence affichée dans la fenêtre de visualisation."));
            return;
        }
        addEntry({m_shownFile, m_shownSequence, initialShift(m_shownFile, m_shownSequence)});
    });
    connect(m_addFileButton, &QPushButton::clicked, this, [this] {
        const QString path = m_prompts.openFile({QStringLiteral("Ajouter un fichier de données converties"),
                                                 QFileInfo(m_shownFile).path(),
                                                 QStringLiteral("Données converties (*.csv);;Tous les fichiers (*)"),
                                                 QString(), false, QStringLiteral("comparaison")});
        // An empty path adds nothing. A chosen file enters the list with its sequence 1, and with
        // a shift only when that is the very sequence the viewer shows.
        if (!path.isEmpty())
            addEntry({path, 1, initialShift(path, 1)});
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        // Without a current row the index is invalid and its row is -1, so nothing is removed.
        const int row = m_list->currentIndex().row();
        if (row >= 0)
            removeEntry(row);
    });
}

void CompareWindow::buildChoices()
{
    m_choices = new CompareChoices(this);
    m_problemsLabel = new QLabel(this);
    m_problemsLabel->setObjectName(names::CompareProblemsLabel);
    m_problemsLabel->setWordWrap(true);
    m_problemsLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_reading = new CompareReading(this);
    connect(m_choices, &CompareChoices::changed, this, &CompareWindow::listChanged);
}

void CompareWindow::buildChart()
{
    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(names::ComparisonChart);
    m_chart = std::make_unique<CompareChart>(*m_plot);
}

QWidget* CompareWindow::buildTools()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* whole = new QToolButton(panel);
    whole->setObjectName(names::CompareWholeViewButton);
    whole->setText(QStringLiteral("Tout voir"));
    whole->setToolTip(QStringLiteral("Revoir toutes les courbes (ou double-clic sur le graphique)"));
    // m_view is only made further down; the lambda reads the member at the time of the click, when
    // it is set.
    connect(whole, &QToolButton::clicked, this, [this] { m_view->showAll(); });
    m_cursorLabel = new QLabel(ChartView::InitialReadout, panel);
    m_cursorLabel->setObjectName(names::CompareCursorLabel);
    m_cursorLabel->setToolTip(QStringLiteral("La courbe sous la souris, l'instant et la valeur de sa mesure"));

    m_view = std::make_unique<ChartView>(*m_chart, *m_cursorLabel);
    // The exporter is given functions rather than values, so each export sees the chart as it is
    // then. The curves, alignment and normalisation come from m_chart and not from the choices: a
    // CSV written while an edit still waits on the timer agrees with the curves last drawn.
    m_exporter = std::make_unique<ChartExporter>(
        m_prompts, *m_view,
        ExportedChart{Title,
                      QStringLiteral("Exporter les courbes comparées"),
                      QStringLiteral("Aucune courbe tracée : il n'y a rien à exporter."),
                      [this] { return !m_chart->isEmpty(); },
                      [this](const QString& suffix) {
                          // With a shown file in /data and the suffix csv, this gives
                          // /data/comparaison.csv.
                          return QFileInfo(m_shownFile).dir().filePath(QStringLiteral("comparaison.") + suffix);
                      },
                      [this](QIODevice& device) {
                          (void)writeComparisonCsv(device, m_chart->exportedCurves(), m_chart->alignment(),
                                                   m_chart->normalisation());
                      },
                      {}});
    const ExportButtons exports = makeExportButtons(
        panel, *m_exporter,
        {names::CompareCsvButton,
         QStringLiteral("Enregistrer les courbes alignées et normalisées en CSV "
                        "(une colonne de temps, une colonne par courbe)"),
         names::CompareImageButton, QStringLiteral("Enregistrer le graphique en image PNG ou en document PDF")});
    for (QWidget* w : std::initializer_list<QWidget*>{whole, exports.csv, exports.image})
        row->addWidget(w);
    row->addWidget(m_cursorLabel, 1);
    return panel;
}

// ---------------------------------------------------------------------------

double CompareWindow::initialShift(const QString& file, int sequence) const
{
    // A clock that ran late by x seconds: its times are moved back by x.
    const bool shown = m_shownClockOffset && sequence == m_shownSequence
                       && QFileInfo(file).absoluteFilePath() == QFileInfo(m_shownFile).absoluteFilePath();
    // An offset of 12.5 s gives a shift of -12.5; another sequence, or another file, starts at 0.
    // The paths are compared in absolute form, so a relative and an absolute spelling of the same
    // path match.
    return shown ? -*m_shownClockOffset : 0;
}

// The three values serve later additions only: the entries already listed keep the shift they
// have.
void CompareWindow::setShownSequence(const QString& file, int sequence, std::optional<double> clockOffset)
{
    m_shownFile = file;
    m_shownSequence = sequence;
    m_shownClockOffset = clockOffset;
    m_addShownButton->setEnabled(!file.isEmpty() && sequence >= 0);
}

void CompareWindow::addEntry(const CompareEntry& entry)
{
    m_model->append(entry);
    listChanged();
}

// A row the model refuses to remove leaves the settings and the chart untouched.
void CompareWindow::removeEntry(int row)
{
    if (m_model->removeRows(row, 1))
        listChanged();
}

std::vector<CompareEntry> CompareWindow::entries() const
{
    return m_model->entries();
}

CompareSettings CompareWindow::settings() const
{
    return m_choices->settings();
}

void CompareWindow::setAlignment(Alignment alignment)
{
    m_choices->setAlignment(alignment);
}

void CompareWindow::setNormalisation(Normalisation normalisation)
{
    m_choices->setNormalisation(normalisation);
}

// The settings are written at each edit, while the drawing waits for the timer, so an edit made
// just before the window closes is still remembered.
void CompareWindow::listChanged()
{
    // Without this, a signal sent while restore() is still filling the list would store it half
    // filled.
    if (m_restoring)
        return;
    remember();
    m_refreshTimer->start();
}

// ---------------------------------------------------------------------------

void CompareWindow::refresh()
{
    // A direct call also serves for the one the timer may have pending, which would otherwise
    // repeat the work.
    m_refreshTimer->stop();
    if (m_reading->running()) {
        m_refreshAgain = true;
        return;
    }
    // Asked with the list as it stands now, so edits made during an earlier reading are taken into
    // account.
    const std::vector<CompareEntry> missing = m_read.keepOnly(entries());
    if (missing.empty())
        redraw();
    else
        startLoading(missing);
}

void CompareWindow::startLoading(const std::vector<CompareEntry>& missing)
{
    m_reading->start(missing, [this](std::optional<LoadedComparison> loaded) { loadingEnded(std::move(loaded)); });
}

bool CompareWindow::loading() const
{
    return m_reading->running();
}

// The list is not touched here; loadingEnded() takes out the unread entries when the reading
// reports its end.
void CompareWindow::cancelLoading()
{
    m_reading->cancel();
}

void CompareWindow::loadingEnded(std::optional<LoadedComparison> result)
{
    // A cancelled reading shows itself in two ways, no result at all or a result marked as
    // cancelled, and both are treated alike.
    if (!result || result->cancelled) {
        // The sequences not read are taken out of the list: drawing it again
        // would only start the same reading.
        m_model->removeIf([this](const CompareEntry& e) { return !m_read.known(e); });
        // Stored and drawn directly: listChanged() would wait on the timer for a refresh that has
        // nothing left to read.
        remember();
        // The refresh noted during the reading is dropped, as the entries left are all known to
        // m_read and the drawing below covers them.
        m_refreshAgain = false;
        redraw();
        return;
    }
    // Matched with the entries this reading was started with, not with the present list, which may
    // have changed since.
    m_read.take(*result, m_reading->entries());
    if (!result->leftOut.empty() || !result->notesProblems.isEmpty())
        warn((result->problems() + result->notesProblems).join(QLatin1Char('\n')));
    // The flag is cleared before refresh() runs, because that call may start another reading
    // during which it is set anew.
    if (std::exchange(m_refreshAgain, false))
        refresh();
    else
        redraw();
}

std::optional<Hemispheres> CompareWindow::hemispheres()
{
    return RememberedHemispheres::readOrAsk(m_prompts);
}

// Draws from what m_read holds, without reading any sequence file. Rows without a sequence are
// marked as not drawn, the others are placed together and get their name and colour back from the
// result.
void CompareWindow::redraw()
{
    CompareSettings chosen = settings();
    m_shownProblems.clear();
    // Only this alignment needs the hemispheres, so the user is not asked about them for the
    // others. With no answer the choice itself falls back to the time of day, which keeps the next
    // drawing from asking again; chosen is a copy taken earlier and has to be changed too.
    if (chosen.alignment == Alignment::Eclipse) {
        if (const std::optional<Hemispheres> sides = hemispheres()) {
            chosen.hemispheres = *sides;
        } else {
            m_choices->fallBackToTimeOfDay();
            chosen.alignment = Alignment::TimeOfDay;
            remember();
        }
    }
    std::vector<CurveToPlace> toPlace;
    // Gives the list row of each curve: with rows 0 to 2 and row 1 unread it holds 0 and 2, so
    // curve 1 belongs to row 2.
    std::vector<int> placedRows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const CompareEntry& e = m_model->entry(row);
        const std::shared_ptr<const ComparedSequence> sequence = m_read.sequence(e);
        if (!sequence) {
            const QString problem = m_read.problem(e);
            // Rows that give the same text show it once, and an empty text adds no line.
            if (!problem.isEmpty() && !m_shownProblems.contains(problem))
                m_shownProblems << problem;
            m_model->showNotDrawn(row);
            continue;
        }
        toPlace.push_back({sequence, e.shiftSeconds});
        placedRows.push_back(row);
    }
    std::vector<PlacedCurve> curves = placeCurves(toPlace, chosen);
    // Relies on placeCurves() giving its curves in the order of toPlace. The colour follows the
    // curve's index and not its row, so in the example above row 2 gets colour 1.
    for (std::size_t k = 0; k < curves.size(); ++k) {
        // A curve that could not be placed adds its reason to the problems but still uses up its
        // colour, so those after it keep theirs.
        if (!curves[k].placement)
            m_shownProblems << curves[k].placement.reason();
        m_model->showDrawn(placedRows[k], curves[k].name, CompareChart::colourOf(int(k)));
    }
    // The curves are moved away here, so this has to come after the loop that reads their names.
    m_chart->setCurves(std::move(curves), chosen.alignment, chosen.normalisation);
    m_problemsLabel->setText(m_shownProblems.join(QLatin1Char('\n')));
    m_view->clearReadout(false);
    // Queued, the replot is left to the event loop and several requests in a row are merged;
    // chartUpdated is therefore sent before the new picture is painted.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    emit chartUpdated();
}

QString CompareWindow::problems() const
{
    return m_shownProblems.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------

void CompareWindow::remember() const
{
    RememberedComparison remembered;
    remembered.entries = entries();
    m_choices->remember(remembered);
    remembered.write();
}

void CompareWindow::restore()
{
    // Held over the entries and the choices alike, since the signals of both lead to
    // listChanged().
    m_restoring = true;
    const RememberedComparison remembered = RememberedComparison::read();
    for (const CompareEntry& e : remembered.entries)
        m_model->append(e);
    m_choices->restore(remembered);
    m_restoring = false;
}

// ---------------------------------------------------------------------------

void CompareWindow::warn(const QString& text)
{
    m_prompts.warn(Title, text);
}

bool CompareWindow::exportCsv(const QString& path)
{
    return m_exporter->exportCsv(path);
}

bool CompareWindow::exportImage(const QString& path, ImageFormat format, ImageSize size)
{
    return m_exporter->exportImage(path, format, size);
}

}  // namespace kavorn
