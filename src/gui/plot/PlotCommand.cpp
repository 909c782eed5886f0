#include "gui/plot/PlotCommand.h"

#include "core/analysis/ExcludedTimes.h"
#include "core/files/ConvertedPath.h"
#include "core/files/FileError.h"
#include "core/files/NotesFile.h"
#include "core/files/SequenceStore.h"
#include "gui/SettingsPlace.h"
#include "gui/chart/AnalysisOverlay.h"
#include "gui/chart/ChartFiles.h"
#include "gui/chart/ContactOverlay.h"
#include "gui/chart/NotesOverlay.h"
#include "gui/chart/SequenceChart.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/plot/DisplayPlatform.h"
#include "gui/plot/ModelOverlay.h"
#include "gui/plot/OverlayPlot.h"
#include "gui/plot/PlotConsole.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <vector>

namespace kavorn {

namespace {

int refuse(const QString& text)
{
    plotWarn(text);
    return PlotRefused;
}

// "memoire_sequence2.png" beside "memoire.png": the pictures of a whole file
// are named after the one asked for, with each sequence's number.
QString numberedPath(const QString& path, int sequence)
{
    const QString suffix = QFileInfo(path).suffix();
    return sequencePicturePath(path, sequence, suffix.isEmpty() ? QStringLiteral("png") : suffix);
}

QString sequenceList(const SequenceStore& store)
{
    QStringList numbers;
    for (const SequenceInfo& s : store.sequences)
        numbers << QString::number(s.number);
    return numbers.join(QStringLiteral(", "));
}

// The sequences to draw, in file order; empty when the one asked for is not
// in the file.
std::vector<const SequenceInfo*> chosenSequences(const PlotOptions& options, const SequenceStore& store)
{
    std::vector<const SequenceInfo*> chosen;
    if (options.allSequences) {
        for (const SequenceInfo& s : store.sequences)
            chosen.push_back(&s);
    } else if (options.sequence) {
        if (const SequenceInfo* s = store.find(*options.sequence))
            chosen.push_back(s);
    } else {
        chosen.push_back(store.openingSequence());  // as the viewer
    }
    return chosen;
}

// The eclipse's contacts on the sequence's chart, as the viewer's "Contacts"
// box draws them; a sequence with nothing to mark is drawn without, and the
// reason goes to standard error.
void markContacts(ContactOverlay& contacts, const SequenceInfo& s, Hemispheres sides)
{
    contacts.clear();
    const Result<SequenceContacts> drawn =
        s.hasHeader ? contacts.draw(s.dateLine, s.latitudeLine, s.longitudeLine, sides)
                    : failure(QStringLiteral("Elle n'a pas d'en-tête (ni date ni position)."));
    if (!drawn)
        plotWarn(QStringLiteral("séquence %1 tracée sans contacts. %2").arg(s.number).arg(drawn.reason()));
}

// The notes of the converted file's notes file; one that cannot be read is
// said on standard error and the charts are drawn without notes.
RecordingNotes notesOf(const QString& file)
{
    NotesBeside beside = readNotesBeside(file);
    if (!beside.unreadable.isEmpty())
        plotWarn(QStringLiteral("graphiques tracés sans notes. ") + beside.unreadable);
    return std::move(beside.notes);
}

// The exit code when the file could not be loaded or holds no measure.
std::optional<int> checkLoaded(const LoadResult& loaded, const QString& file)
{
    if (!loaded.ok())
        return refuse(loaded.failureSentence(file));
    if (loaded.store.measureCount() == 0)
        return refuse(QStringLiteral("le fichier « %1 » ne contient aucune mesure.").arg(file));
    return std::nullopt;
}

// What the charts are drawn from.
struct PlotSource {
    const PlotOptions& options;
    const SequenceStore& store;
    std::optional<Hemispheres> sides;  // given or remembered; none: the model tells them
    QString file;                      // as messages show it
    RecordingNotes notes;              // of the file's notes file, unless "--no-notes"
};

// What the charts are drawn on: one plot, drawn again for each sequence.
struct PlotCanvas {
    SequenceChart& chart;
    ContactOverlay& contacts;
    AnalysisOverlay& analysis;
    NotesOverlay& notes;
};

// Shows one sequence on the chart, with its contacts when asked. The exit
// code when it cannot be drawn.
std::optional<int> drawSequence(PlotCanvas& canvas, const PlotSource& source, const SequenceInfo& s)
{
    if (!canvas.chart.showSequence(source.store, s))
        return refuse(QStringLiteral("mémoire insuffisante pour tracer les %1 mesures de la séquence %2 de « %3 ».")
                          .arg(s.count)
                          .arg(s.number)
                          .arg(source.file));
    canvas.notes.clear();
    if (const std::optional<AxisSpan> span = axisSpanOf(source.store.stampsOf(s)))
        canvas.notes.draw(drawnNotesOf(source.notes, s.number, *span, NotesColour));
    std::optional<Hemispheres> sides = source.sides;
    // Without hemispheres given or remembered, the model tells them, and
    // the contacts are marked under the same.
    if (source.options.model)
        sides =
            drawModel(canvas.analysis, source.store, s, source.sides, excludedSpansOf(source.notes, source.store, s));
    if (source.options.contacts) {
        if (sides)
            markContacts(canvas.contacts, s, *sides);
        else
            canvas.contacts.clear();
    }
    return std::nullopt;
}

// One picture per sequence.
int writePictures(PlotCanvas& canvas, const PlotSource& source, const std::vector<const SequenceInfo*>& sequences)
{
    const PlotOptions& options = source.options;
    for (const SequenceInfo* s : sequences) {
        if (const std::optional<int> end = drawSequence(canvas, source, *s))
            return *end;
        const QString path = options.allSequences ? numberedPath(options.outputPath, s->number) : options.outputPath;
        if (const Result<> written = writeChartPicture(canvas.chart, path, options.size, 1, options.imageFormat);
            !written)
            return refuse(written.reason());
        plotPrint(stdout, shownPath(path));
    }
    return PlotDone;
}

// One document, a page per sequence.
int writeDocument(PlotCanvas& canvas, const PlotSource& source, const std::vector<const SequenceInfo*>& sequences)
{
    const PlotOptions& options = source.options;
    ChartPdf document(options.outputPath, options.size, QFileInfo(options.file).fileName());
    for (const SequenceInfo* s : sequences) {
        if (const std::optional<int> end = drawSequence(canvas, source, *s))
            return *end;
        if (!document.addPage(canvas.chart))
            break;  // said below
    }
    if (const Result<> written = document.finish(); !written)
        return refuse(written.reason());
    plotPrint(stdout, shownPath(options.outputPath));
    return PlotDone;
}

}  // namespace

int plotCharts(const PlotOptions& options)
{
    if (options.overlay)
        return plotOverlay(options);
    std::optional<Hemispheres> sides;
    if (options.contacts || options.model) {
        sides = options.sides ? options.sides : RememberedHemispheres::read();
        if (!sides && !options.model) {
            plotWarn(unknownHemispheresText());
            return PlotBadUsage;
        }
    }

    const QString file = shownPath(options.file);
    const LoadResult loaded = loadConvertedCsv(options.file);
    if (const std::optional<int> end = checkLoaded(loaded, file))
        return *end;
    const SequenceStore& store = loaded.store;
    const std::vector<const SequenceInfo*> sequences = chosenSequences(options, store);
    if (sequences.empty())
        return refuse(QStringLiteral("le fichier « %1 » n'a pas de séquence %2 (ses séquences : %3).")
                          .arg(file)
                          .arg(*options.sequence)
                          .arg(sequenceList(store)));

    QCustomPlot plot;
    plot.resize(options.size);
    SequenceChart chart(plot);
    ContactOverlay contacts(chart);
    AnalysisOverlay analysis(chart);
    NotesOverlay notes(chart);
    PlotCanvas canvas{chart, contacts, analysis, notes};
    const PlotSource source{options, store, sides, file, options.notes ? notesOf(options.file) : RecordingNotes()};
    if (options.output == PlotOptions::Format::Pdf)
        return writeDocument(canvas, source, sequences);
    return writePictures(canvas, source, sequences);
}

namespace {

// A program without a window has nothing to say about the platform it draws
// on: Qt's own warnings ("QStandardPaths: XDG_RUNTIME_DIR not set...") are
// dropped, unless KAVORN_DEBUG is set. The program's own diagnostics, which
// start with its name, and every critical message still get through.
void quietPlatformMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static const bool debug = qEnvironmentVariableIsSet("KAVORN_DEBUG");
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
    if (chatter && !debug && !message.startsWith(QLatin1String("kavorn")))
        return;
    const QByteArray bytes = message.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

}  // namespace

int runPlotCommand(int argc, char** argv)
{
    // The help is given before any platform is loaded: it needs none.
    QStringList early;
    for (int i = 0; i < argc; ++i)
        early << QString::fromLocal8Bit(argv[i]);
    if (const PlotRequest help = parsePlotArguments(early); !help.help.isEmpty()) {
        plotPrint(stdout, help.help.chopped(help.help.endsWith(QLatin1Char('\n')) ? 1 : 0));
        return help.exit;
    }

    qInstallMessageHandler(quietPlatformMessages);
    useOffscreenPlatformWithoutDisplay();
    QApplication app(argc, argv);
    nameSettingsPlace();
    const PlotRequest request = parsePlotArguments(QCoreApplication::arguments());
    if (!request.error.isEmpty())
        plotPrint(stderr, QStringLiteral("kavorn : ") + request.error);
    if (!request.options)
        return request.exit;
    return plotCharts(*request.options);
}

}  // namespace kavorn
