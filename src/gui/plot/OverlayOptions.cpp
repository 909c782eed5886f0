/*
 * Turns the command line of an overlay plot into a PlotRequest, or into a usage error at the first
 * thing that is wrong. parseOverlayArguments runs three readers in turn: files and shifts, then
 * the alignment, normalisation, sequence and hemisphere choices, then the output. Later, entries()
 * lists what to load and shiftOf() finds the shift of a loaded sequence, both by the file matching
 * that already checked the shifts during parsing.
 */
#include "gui/plot/OverlayOptions.h"

#include "core/base/CommandLineError.h"
#include "core/base/Result.h"
#include "gui/plot/PlotOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kavorn {

namespace {

// "FILE:SEQ=SECONDS"; the file's own ":" (a Windows drive) stays in it.
std::optional<OverlayOptions::Shift> parseShift(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(.+):(\\d+)=([-+]?\\d+(?:[.,]\\d*)?|[-+]?[.,]\\d+)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString seconds = m.captured(3);
    seconds.replace(QLatin1Char(','), QLatin1Char('.'));
    return OverlayOptions::Shift{m.captured(1), m.captured(2).toInt(), seconds.toDouble()};
}

// For "data/run.1.csv" the names "run.1.csv" and "run.1" both match, as does another path with the
// same absolute form. A short name matches each file that bears it, so one shift can apply to
// files of the same name in two folders.
bool namesFile(const QString& given, const QString& file)
{
    if (given == file)
        return true;
    const QFileInfo info(file);
    return given == info.fileName() || given == info.completeBaseName()
           || QFileInfo(given).absoluteFilePath() == info.absoluteFilePath();
}

struct OverlayCommandOptions {
    QCommandLineOption plot{QStringLiteral("plot"), QString(), QStringLiteral("FICHIER")};
    QCommandLineOption overlay{QStringLiteral("overlay"), QString()};
    QCommandLineOption align{QStringLiteral("align"), QString(), QStringLiteral("ut|eclipse|minimum")};
    QCommandLineOption normalise{QStringLiteral("normalise"), QString(), QStringLiteral("none|start|all")};
    QCommandLineOption shift{QStringLiteral("shift"), QString(), QStringLiteral("FICHIER:SEQ=SECONDES")};
    QCommandLineOption sequence{QStringLiteral("sequence"), QString(), QStringLiteral("N")};
    QCommandLineOption png{QStringLiteral("png"), QString(), QStringLiteral("IMAGE")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("DOCUMENT")};
    QCommandLineOption size{QStringLiteral("size"), QString(), QStringLiteral("LxH")};
    QCommandLineOption hemispheres{QStringLiteral("hemispheres"), QString(), QStringLiteral("NE")};
    QCommandLineOption noNotes{QStringLiteral("no-notes"), QString()};
};

// An option that was not given has an empty value and leaves the default in place, as "ut" and
// "none" do; other unknown words are refused. --shift is not in the list below because it may be
// repeated.
Result<> readChoices(const QCommandLineParser& parser, const OverlayCommandOptions& o, OverlayOptions& overlay)
{
    if (Result<> once = checkGivenOnce(parser, {o.align, o.normalise, o.sequence, o.hemispheres, o.noNotes}); !once)
        return once;
    const QString align = parser.value(o.align);
    if (align == QLatin1String("eclipse"))
        overlay.settings.alignment = Alignment::Eclipse;
    else if (align == QLatin1String("minimum"))
        overlay.settings.alignment = Alignment::LightMinimum;
    else if (!align.isEmpty() && align != QLatin1String("ut"))
        return failure(QStringLiteral("alignement « %1 » incorrect : ut, eclipse ou minimum").arg(align));

    const QString normalise = parser.value(o.normalise);
    if (normalise == QLatin1String("start"))
        overlay.settings.normalisation = Normalisation::Start;
    else if (normalise == QLatin1String("all"))
        overlay.settings.normalisation = Normalisation::Whole;
    else if (!normalise.isEmpty() && normalise != QLatin1String("none"))
        return failure(QStringLiteral("normalisation « %1 » incorrecte : none, start ou all").arg(normalise));

    // Negative numbers are refused, since entries() takes a value of 0 or more as a named
    // sequence.
    if (parser.isSet(o.sequence)) {
        const QString text = parser.value(o.sequence).trimmed();
        bool number = false;
        const int n = text.toInt(&number);
        if (text == QLatin1String("all"))
            overlay.sequence = CompareEntry::AllSequences;
        else if (number && n >= 0)
            overlay.sequence = n;
        else
            return failure(QStringLiteral("séquence « %1 » incorrecte : un numéro ou « all »").arg(text));
    }
    if (parser.isSet(o.hemispheres)) {
        const Result<Hemispheres> sides = readHemispheres(parser.value(o.hemispheres));
        if (!sides)
            return failure(sides.reason());
        overlay.settings.hemispheres = *sides;
        // Keeps plotOverlay from replacing these with the remembered hemispheres.
        overlay.hemispheresGiven = true;
    }
    return {};
}

// The files, and the shifts: "--shift A:1=2.5 B:1=-3" gives two.
Result<> readFilesAndShifts(const QCommandLineParser& parser, const OverlayCommandOptions& o, OverlayOptions& overlay)
{
    // The parser gives each option one value, so in "--plot A.csv B.csv --shift A:1=2.5 B:1=-3"
    // both B.csv and B:1=-3 arrive as positional arguments. One in the form of a shift counts as a
    // shift unless a file of that name exists.
    overlay.files = parser.values(o.plot);
    QStringList shifts = parser.values(o.shift);
    for (const QString& positional : parser.positionalArguments()) {
        if (parseShift(positional) && !QFileInfo::exists(positional))
            shifts << positional;
        else
            overlay.files << positional;
    }
    if (overlay.files.isEmpty() || overlay.files.first().isEmpty())
        return failure(QStringLiteral("il manque les fichiers convertis à tracer après « --plot »"));
    // Checked only now, because a shift may stand before the file it names.
    for (const QString& text : shifts) {
        const std::optional<OverlayOptions::Shift> shift = parseShift(text);
        if (!shift)
            return failure(QStringLiteral("décalage « %1 » incorrect : FICHIER:SEQUENCE=SECONDES").arg(text));
        const bool known = std::any_of(overlay.files.begin(), overlay.files.end(),
                                       [&shift](const QString& file) { return namesFile(shift->file, file); });
        if (!known)
            return failure(
                QStringLiteral("décalage « %1 » : « %2 » n'est pas un des fichiers tracés").arg(text, shift->file));
        overlay.shifts.push_back(*shift);
    }
    return {};
}

Result<> readOutput(const QCommandLineParser& parser, const OverlayCommandOptions& o, PlotOptions& options)
{
    // Equal answers mean that both outputs or neither were given; the counts refuse one output
    // given twice.
    if (parser.isSet(o.png) == parser.isSet(o.pdf) || parser.values(o.png).size() > 1
        || parser.values(o.pdf).size() > 1)
        return failure(
            QStringLiteral("il faut une sortie et une seule : « --png IMAGE.png » ou « --pdf DOCUMENT.pdf »"));
    options.output = parser.isSet(o.pdf) ? PlotOptions::Format::Pdf : PlotOptions::Format::Png;
    options.outputPath = parser.value(parser.isSet(o.pdf) ? o.pdf : o.png);
    if (options.outputPath.isEmpty())
        return failure(QStringLiteral("il manque le nom du fichier à écrire"));
    if (parser.isSet(o.size)) {
        if (Result<> size = readSizeText(parser.value(o.size), options); !size)
            return size;
    }
    if (options.output == PlotOptions::Format::Png)
        return readImageFormat(options);
    return {};
}

}  // namespace

// A shift can be looked up here only for a named sequence. For all sequences or the first one the
// number is not known until loading, so the entry gets 0 and plotOverlay asks shiftOf afterwards.
std::vector<CompareEntry> OverlayOptions::entries() const
{
    std::vector<CompareEntry> list;
    for (const QString& file : files)
        list.push_back({file, sequence, sequence >= 0 ? shiftOf(file, sequence) : 0});
    return list;
}

// The first match wins: A:1=2 followed by A:1=5 gives 2. Values of --shift itself come before the
// positional ones.
double OverlayOptions::shiftOf(const QString& file, int number) const
{
    for (const Shift& s : shifts) {
        if (s.sequence == number && namesFile(s.file, file))
            return s.seconds;
    }
    return 0;
}

PlotRequest parseOverlayArguments(const QStringList& arguments)
{
    const OverlayCommandOptions o;
    QCommandLineParser parser;
    parser.addOptions(
        {o.plot, o.overlay, o.align, o.normalise, o.shift, o.sequence, o.png, o.pdf, o.size, o.hemispheres, o.noNotes});
    if (!parser.parse(arguments))
        return usageError(frenchParseError(parser));

    PlotOptions options;
    OverlayOptions overlay;
    if (const Result<> read = readFilesAndShifts(parser, o, overlay); !read)
        return usageError(read.reason());
    if (const Result<> read = readChoices(parser, o, overlay); !read)
        return usageError(read.reason());
    if (const Result<> read = readOutput(parser, o, options); !read)
        return usageError(read.reason());
    // The first file also stands for the whole plot; plotOverlay passes its name to the PDF
    // writer.
    options.file = overlay.files.first();
    options.notes = !parser.isSet(o.noNotes);
    options.overlay = overlay;
    PlotRequest request;
    request.options = options;
    return request;
}

}  // namespace kavorn
