/*
 * Builds the viewer's widgets around one shared recording and carries a converted file through
 * them: loadConvertedFile reads it into m_recording, then showSequence draws one sequence and
 * announces it. The chart, the analysis and the notes are created from one another, so the order
 * in the constructor matters. Loading another file or closing the window first asks the notes
 * panel, which can refuse. Exports go through m_exporter, which calls back into the window for the
 * sequence shown at that moment.
 */
#include "gui/viewer/ViewerWindow.h"

#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/chart/ChartExporter.h"
#include "gui/chart/ChartView.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/viewer/AnalysisControl.h"
#include "gui/viewer/ContactsControl.h"
#include "gui/viewer/NotesPanel.h"
#include "gui/viewer/SequenceCaption.h"
#include "gui/viewer/ViewerTools.h"
#include "gui/widgets/WindowPlace.h"

#include "core/files/ConvertedPath.h"
#include "core/files/FileError.h"
#include "core/files/TimeAxis.h"
#include "gui/guide/GuideSections.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavorn {

const QString ViewerWindow::GeometryKey = QStringLiteral("visualisation/geometrie");
const QString ViewerWindow::MaximizedKey = QStringLiteral("visualisation/agrandie");

ViewerWindow::ViewerWindow(Prompts& prompts, QWidget* parent) : QWidget(parent, Qt::Window), m_prompts(prompts)
{
    setObjectName(names::ViewerForm);
    guide::setSection(*this, guide::Viewer);
    setWindowTitle(QStringLiteral("Visualisation des données"));
    // Its designed place, or the one it was left at, where the screen holds it.
    setGeometry(695, 197, 1004, 785);
    keepOnScreen(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new SequenceCaption(this);
    layout->addWidget(m_caption);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(names::ViewerChart);
    middle->addWidget(m_chart, 1);
    layout->addLayout(middle, 1);
    m_tools = new ViewerTools(this, *m_caption);
    layout->addWidget(m_tools);
    // Needs m_chart and m_tools, and creates m_sequenceChart, which the analysis control and the
    // notes panel are given by reference below. It cannot move before the former or after the
    // latter.
    setupChart();
    // The first callback only reads the remembered hemispheres; the second may put the question to
    // the user.
    m_analysis = new AnalysisControl(m_tools, *m_sequenceChart, m_recording,
                                     {[] { return RememberedHemispheres::read(); }, [this] { return hemispheres(); }});
    m_tools->placeAnalysisButton(m_analysis->button());

    m_notes = new NotesPanel(this, m_prompts, *m_sequenceChart, m_recording);
    middle->addWidget(m_notes);
    m_tools->placeNotesButton(m_notes->showButton());
    // Connects the caption, the tools and the analysis, so all of them must exist by now.
    wire();
    // Comes after the designed geometry has been set, so that a saved place can replace it.
    restoreWindowPlace(*this, {GeometryKey, MaximizedKey});
}

// Defined here because the header only forward-declares ChartView, and the unique_ptr that holds
// it needs the complete type to delete it.
ViewerWindow::~ViewerWindow() = default;

// An accepted close also hides the window, so this one place saves the geometry for both closing
// and hiding.
void ViewerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window being minimised: its place stays.
    if (!event->spontaneous())
        saveWindowPlace(*this, {GeometryKey, MaximizedKey});
}

bool ViewerWindow::settleNotes()
{
    return m_notes->settle();
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    if (!m_notes->settle()) {
        // An ignored close event leaves the window open, so the user can go on with the notes.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ViewerWindow::wire()
{
    connect(m_caption, &SequenceCaption::sequenceChosen, this, &ViewerWindow::showSequence);
    connect(m_caption, &SequenceCaption::reloadClicked, this, &ViewerWindow::loadConvertedFile);
    connect(m_caption, &SequenceCaption::wholeViewClicked, this, &ViewerWindow::showWholeSequence);
    connect(m_caption, &SequenceCaption::pngClicked, this,
            [this] { m_exporter->chooseImageFile(ImageFormat::Png, {}); });
    connect(m_tools->compareButton(), &QToolButton::clicked, this, &ViewerWindow::comparisonWanted);
    connect(m_analysis, &AnalysisControl::analysed, this, &ViewerWindow::shownSequenceChanged);
    connect(&m_recording, &ShownRecording::recordingChanged, this,
            [this] { m_caption->listSequences(m_recording.store()); });
    // Both signals need the same signature for this list to have one type. Queued replots are
    // merged, so several changes made before the event loop runs again cost one redraw.
    for (auto changed : {&ShownRecording::shownChanged, &ShownRecording::notesChanged})
        connect(&m_recording, changed, this, [this] { m_chart->replot(QCustomPlot::rpQueuedReplot); });
}

std::optional<Hemispheres> ViewerWindow::hemispheres()
{
    return RememberedHemispheres::readOrAsk(m_prompts);
}

void ViewerWindow::setupChart()
{
    // Each of the three objects is built from the one before. The header declares them in the same
    // order, so they are destroyed in reverse: exporter, view, chart.
    m_sequenceChart = std::make_unique<SequenceChart>(*m_chart);
    new ContactsControl(*m_tools->contactsBox(), *m_sequenceChart, m_recording, [this] { return hemispheres(); });
    m_view = std::make_unique<ChartView>(*m_sequenceChart, *m_tools->readout());
    // windowTitle() is read once, here, so the constructor must have set the title already. The
    // lambdas read m_recording at each call and so follow the shown sequence.
    m_exporter = std::make_unique<ChartExporter>(
        m_prompts, *m_view,
        ExportedChart{windowTitle(), QStringLiteral("Exporter les mesures de la séquence"),
                      QStringLiteral("Aucune séquence affichée : il n'y a rien à exporter."),
                      [this] { return m_recording.shown() != nullptr; },
                      [this](const QString& suffix) { return suggestedExportName(suffix); },
                      [this](QIODevice& device) {
                          // Requires a shown sequence, since s is dereferenced just below; the
                          // first lambda above reports that very condition.
                          const SequenceInfo* s = m_recording.shown();
                          (void)writeTimeOfDayCsv(device, m_recording.store().stampsOf(*s),
                                                  m_recording.store().lightsOf(*s));
                      },
                      [this] { return m_recording.notesOf(m_recording.shownNumber()); }});
    m_tools->placeExportButtons(*m_exporter);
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

    // Opened before the notes are settled and the old recording is closed, so a file that cannot
    // be opened leaves the current display as it was.
    const std::unique_ptr<QIODevice> file =
        fileOpener ? fileOpener(m_convertedFileName) : std::make_unique<QFile>(m_convertedFileName);
    // An opener may return a device that is already open; only a closed one is opened here.
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        reportError(fileErrorMessage(FileAction::Open, m_convertedFileName,
                                     frenchFileReason(QFileDevice::OpenError, file->errorString())));
        return false;
    }

    // Notes of the previous file that could not be written are offered again.
    if (!m_notes->settle())
        return false;
    // Override cursors stack in Qt, so a return added between here and restoreOverrideCursor()
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Let go of the previous file's measures before reading the new ones:
    // the recording tells whoever reads them first.
    m_recording.close();
    m_sequenceChart->clear();

    // A read that stops early still yields a store: the measures before the error are opened and
    // shown, and the failure is reported at the end.
    LoadResult result = loadConvertedCsv(*file);
    m_notes->tellUnread(m_recording.open(m_convertedFileName, std::move(result.store)));
    // Taken from the recording because result.store has just been moved from.
    const SequenceStore& store = m_recording.store();
    if (const SequenceInfo* first = store.openingSequence())
        showSequence(first->number);
    else
        showNoSequence();
    QApplication::restoreOverrideCursor();

    // A file can be read without error and still hold nothing; that counts as a failure too, with
    // its own message.
    if (result.ok() && store.measureCount() == 0) {
        reportError(QStringLiteral("Le fichier « %1 » ne contient aucune mesure : rien à afficher.")
                        .arg(QDir::toNativeSeparators(m_convertedFileName)));
        return false;
    }
    if (result.ok())
        return true;
    const QString text = result.failureSentence(m_convertedFileName);
    // Stays empty for any other status, and the failure sentence is then shown alone.
    QString tail;
    if (result.status == LoadResult::InvalidLine)
        tail = QStringLiteral("Seules les mesures lues avant cette ligne sont affichées.");
    else if (result.status == LoadResult::ReadFailed)
        tail = QStringLiteral("Seules les mesures lues avant l'erreur sont affichées.");
    reportError(tail.isEmpty() ? text : text + QLatin1Char('\n') + tail);
    return false;
}

void ViewerWindow::showNoSequence()
{
    m_caption->showNoSequence();
    m_view->clearReadout(false);
    m_sequenceChart->clear();
    // Comes last, so that whoever observes the recording reacts with the caption and the chart
    // already emptied.
    m_recording.show(-1);
}

bool ViewerWindow::showSequence(int n)
{
    const SequenceStore& store = m_recording.store();
    const SequenceInfo* s = store.find(n);
    if (!s)
        return false;

    m_caption->showHeaderOf(*s);
    m_view->clearReadout(false);  // the chart is drawn again whole below

    bool shown = false;  // the whole sequence is fitted, not the measures in view
    // The lambda writes to a local by reference, so refit must run it before returning. If it did
    // not run, shown would stay false and the branch below would be taken.
    m_view->refit([&] { shown = m_sequenceChart->showSequence(store, *s); });
    if (!shown) {
        // The caption keeps this sequence's header and its full count, while the recording is told
        // that none is shown. No shownSequenceChanged is emitted on this path.
        m_caption->showSize(s->count, s->cut);
        m_recording.show(-1);
        reportError(
            QStringLiteral("Mémoire insuffisante pour tracer les %1 mesures de la séquence %2.").arg(s->count).arg(n));
        return false;
    }
    // Stamps outside the day (an erased slot) are neither drawn nor counted.
    m_caption->showSize(m_sequenceChart->placed().placed, s->cut, m_sequenceChart->placed().leftOut);

    m_caption->showChosen(n);
    // Must precede the signal below, so that a listener asking for shownSequence() gets the new
    // number.
    m_recording.show(n);  // the notes, the contacts and the analysis follow
    emit shownSequenceChanged();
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
    // The result can be dropped because file errors are reported to the user inside the call.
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

QString ViewerWindow::suggestedExportName(const QString& suffix) const
{
    return sequencePicturePath(m_convertedFileName, shownSequence(), suffix);
}

}  // namespace kavorn
