/*
 * Turns a finished EclipseAnalysis into French sentences, one string per line of text.
 * analysisLines() sets the order and the file-local helpers each word one subject: an instant, the
 * baseline, the stretches left out. Nothing is fitted here; the only arithmetic is differences,
 * signs and units. Instants are held as seconds since the day's midnight and go through the
 * analysis's own conversions before they are printed.
 */
#include "core/analysis/AnalysisTexts.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/protocol/ConfigurationCommand.h"

#include <cmath>

namespace kavorn {

namespace {

// Cuts the milliseconds to hundredths without rounding: 19:17:30.629 gives "19:17:30.62".
QString timeText(const QDateTime& instant)
{
    return instant.toString(QStringLiteral("HH:mm:ss.zzz")).left(11);
}

// "2e contact : mesuré 19:17:30.62, prévu 19:16:17.20 TU, O−C +73.42 s".
QString instantLine(const EclipseAnalysis& a, const QString& name, const std::optional<double>& measured,
                    const ContactInstant& predicted)
{
    // The prediction is put on the scale of the measure, seconds since the day's midnight, so that
    // O−C is a plain subtraction, positive when the curve comes late. It uses the full values, so
    // it can differ by a hundredth from the two times printed.
    const double computed = a.secondsOf(predicted);
    if (!measured)
        return QStringLiteral("%1 : non mesuré, prévu %2 TU").arg(name, timeText(predicted.ut));
    return QStringLiteral("%1 : mesuré %2, prévu %3 TU, O−C %4")
        .arg(name, timeText(a.instantOf(*measured)), timeText(predicted.ut), signedSecondsText(*measured - computed));
}

QString baselineLine(const EclipseAnalysis& a)
{
    // The law decides which fields are printed: slope for the line, extinction for the atmosphere.
    const FittedLight& f = a.fit;
    if (f.law == BaselineLaw::Line)
        return QStringLiteral("Ligne de base (droite) : %1 %2 %3 par heure, lumière résiduelle %4")
            .arg(f.level, 0, 'f', 0)
            .arg(f.slope < 0 ? QStringLiteral("−") : QStringLiteral("+"))
            .arg(std::abs(f.slope), 0, 'f', 0)
            .arg(f.floor, 0, 'f', 0);
    return QStringLiteral(
               "Ligne de base (atmosphère) : %1 hors atmosphère, extinction %2 mag par masse d'air, "
               "lumière résiduelle %3")
        .arg(f.level, 0, 'f', 0)
        .arg(f.extinction, 0, 'f', 3)
        .arg(f.floor, 0, 'f', 0);
}

// The stretches left out, the first few of them named, a few to a line so
// that the text stays narrow on a chart.
QStringList excludedLines(const EclipseAnalysis& a)
{
    constexpr qsizetype Named = 6;
    constexpr qsizetype ToALine = 3;
    QStringList spans;
    for (const ExcludedSpan& span : a.excluded) {
        // Naming stops at six, but the count below still covers them all.
        if (spans.size() == Named)
            break;
        spans << QStringLiteral("%1 à %2 (%3)")
                     .arg(timeText(a.instantOf(span.from)), timeText(a.instantOf(span.to)),
                          exclusionSourceText(span.source));
    }
    const auto count = static_cast<qsizetype>(a.excluded.size());
    // With 8 stretches, the sixth name is followed by " et 2 autres intervalles". More than six
    // stretches means that spans is not empty, which back() needs.
    if (count > Named)
        spans.back() += QStringLiteral(" et %1 autres intervalles").arg(count - Named);
    QStringList lines;
    // Six names give two lines: the first ends with a comma since 0 + 3 < 6, the second is
    // indented and has none. With no stretch the loop does not run and the list stays empty.
    for (qsizetype first = 0; first < spans.size(); first += ToALine) {
        const QString part = spans.mid(first, ToALine).join(QStringLiteral(", "));
        lines << (first == 0 ? QStringLiteral("Laissé de côté : ") : QStringLiteral("  ")) + part
                     + (first + ToALine < spans.size() ? QStringLiteral(",") : QString());
    }
    return lines;
}

}  // namespace

QString exclusionSourceText(ExclusionSource source)
{
    // There is no default case, so a compiler can warn when an enumerator is added without a text.
    switch (source) {
        case ExclusionSource::Fit:
            return QStringLiteral("ajustement");
        case ExclusionSource::Notes:
            return QStringLiteral("notes");
        case ExclusionSource::Option:
            break;
    }
    return QStringLiteral("demandé");
}

QString baselineLawText(BaselineLaw law)
{
    return law == BaselineLaw::Line ? QStringLiteral("droite") : QStringLiteral("atmosphère");
}

QString signedSecondsText(double seconds)
{
    // The sign is written apart from the absolute value to get the typographic minus, which number
    // formatting would not give: -3.5 becomes "−3.50 s".
    return QStringLiteral("%1%2 s")
        .arg(seconds < 0 ? QStringLiteral("−") : QStringLiteral("+"))
        .arg(std::abs(seconds), 0, 'f', 2);
}

QStringList analysisLines(const EclipseAnalysis& a)
{
    // A failed analysis may lack its eclipse or place, both dereferenced below, so this return
    // must come first.
    if (!a.ok())
        return {a.reason()};
    QStringList lines;
    lines << QStringLiteral("Éclipse %1 du %2, %3 à %4, %5")
                 .arg(eclipseTypeText(a.eclipse->type), instrumentDayText(a.eclipse->date),
                      localEclipseKindText(a.predicted.kind),
                      degreesMinutesText(a.place->latitude, QLatin1Char('N'), QLatin1Char('S')),
                      degreesMinutesText(a.place->longitude, QLatin1Char('E'), QLatin1Char('W')));
    // This extends the line just added, so it has to stay right after it.
    if (a.hemispheresSource == HemispheresSource::Deduced)
        lines.back() += QStringLiteral(", hémisphères déduits de la courbe");
    // chopped(2) removes the " s" of signedSecondsText(), leaving the unit to appear once, after
    // the uncertainty: "+73.42 ± 0.05 s".
    lines << QStringLiteral("Décalage de l'horloge : %1 ± %2 s (positif : la courbe enregistrée est en retard)")
                 .arg(signedSecondsText(a.fit.clockOffset).chopped(2))
                 .arg(a.fit.clockOffsetUncertainty, 0, 'f', 2);
    // A prediction without inner contacts gets no C2 or C3 line, whereas a contact predicted but
    // not read from the curve is reported as not measured.
    if (a.predicted.second)
        lines << instantLine(a, QStringLiteral("C2"), a.measuredSecond, *a.predicted.second);
    if (a.predicted.third)
        lines << instantLine(a, QStringLiteral("C3"), a.measuredThird, *a.predicted.third);
    lines << instantLine(a, QStringLiteral("Minimum"), a.measuredMinimum, a.predicted.greatest);
    // The rms is a share of the baseline: 0.0123 prints as 1.23 %.
    lines << QStringLiteral("Résidus entre C1 et C4 : %1 % de la ligne de base (écart quadratique moyen)")
                 .arg(a.residualRms * 100, 0, 'f', 2);
    lines << baselineLine(a);
    lines << (a.fit.limbDarkeningFitted
                  ? QStringLiteral("Assombrissement centre-bord : u = %1 ± %2, ajusté sur la courbe")
                        .arg(a.fit.limbDarkening, 0, 'f', 3)
                        .arg(a.fit.limbDarkeningUncertainty, 0, 'f', 3)
                  : QStringLiteral("Assombrissement centre-bord : u = %1").arg(a.fit.limbDarkening, 0, 'f', 2));
    lines << excludedLines(a);
    if (a.cutAtStart || a.cutAtEnd)
        lines << QStringLiteral("La séquence %1 : l'ajustement porte sur ce qu'elle contient.")
                     .arg(a.cutAtStart && a.cutAtEnd ? QStringLiteral("commence après C1 et finit avant C4")
                          : a.cutAtStart             ? QStringLiteral("commence après C1")
                                                     : QStringLiteral("finit avant C4"));
    return lines;
}

}  // namespace kavorn
