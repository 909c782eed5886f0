#pragma once
// The command line of "kavorn --plot": which converted file, which sequence,
// which picture or document, at what size.

#include "core/base/Result.h"
#include "core/eclipse/SequenceContacts.h"
#include "gui/plot/OverlayOptions.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavorn {

// Exit codes of "kavorn --plot", the same as kavorn-cli's for the same cases.
enum PlotExit : int {
    PlotDone = 0,      // every picture asked for was written
    PlotRefused = 1,   // a file could not be read or written, or has not the sequence asked for
    PlotBadUsage = 2,  // an unknown option, a missing or wrong value
};

struct PlotOptions {
    enum class Format { Png, Pdf };

    QString file;                 // the converted file to draw
    bool allSequences = false;    // one picture, or one page, per sequence
    std::optional<int> sequence;  // the sequence asked for; none: the one the viewer shows first
    Format output = Format::Png;
    QString outputPath;              // the picture or document to write
    QByteArray imageFormat = "png";  // for pictures: the format its name's suffix asks for
    QSize size = DefaultSize;        // the chart laid out in pixels (PDF: page size in points)
    bool contacts = false;           // the eclipse's contacts drawn on the chart
    bool model = false;              // the eclipse analysis drawn over it
    bool notes = true;               // the notes of the file's notes file drawn ("--no-notes": not)
    // The hemispheres of the sequences' positions, which their lines do not
    // say; none: those the viewer remembers, else (for the model) those the
    // curve tells.
    std::optional<Hemispheres> sides;
    // "--overlay": the files' sequences on one chart (file is then the first).
    std::optional<OverlayOptions> overlay;

    // The chart's size in the viewer window as it first opens.
    static constexpr QSize DefaultSize{1004, 719};
};

// What the command line asks for: options to draw, or an exit right away
// with the help or the usage error to show.
struct PlotRequest {
    std::optional<PlotOptions> options;
    int exit = PlotDone;
    QString help;   // for standard output
    QString error;  // for standard error
};

// True when the program was started to draw charts into files ("--plot"
// among its arguments): it then shows no window.
bool isPlotInvocation(int argc, char** argv);

// Parses the whole command line (the program's name first).
PlotRequest parsePlotArguments(const QStringList& arguments);

// The text of "kavorn --plot --help".
QString plotHelp();

// Pieces of the command line shared by the single chart and the overlay.
// A usage error (exit 2) saying TEXT and where the help is.
PlotRequest usageError(const QString& text);
// "--hemispheres XY" read, or the refusal naming the text.
Result<Hemispheres> readHemispheres(const QString& text);
// The refusal of a chart that needs the hemispheres when neither the command
// line nor the remembered answer gives them.
QString unknownHemispheresText();
// "1004x719": each side from 100 to 10000 pixels.
std::optional<QSize> parseSize(const QString& text);
// Sets options.size from "LxH", or says why it cannot.
Result<> readSizeText(const QString& text, PlotOptions& options);
// The picture's format from its name: "chart.jpg" is a JPEG picture. A name
// without suffix is a PNG picture; a suffix Qt cannot write is refused.
Result<> readImageFormat(PlotOptions& options);

}  // namespace kavorn
