/*
 * Converts between the figures of an eclipse and the text a user reads or types. Three functions
 * format an instant, an altitude and a coordinate, each rounding to the precision it prints;
 * parseAngle() goes the other way and returns nothing for text it can't read. The functions share
 * no state.
 */
#include "core/eclipse/EclipseTexts.h"

#include "core/protocol/ConfigurationCommand.h"

#include <QRegularExpression>

#include <cmath>

namespace kavorn {

QString contactTimeText(const ContactInstant& contact, const QDate& eclipseDay)
{
    // To the nearest tenth of a second, rounded on the whole instant so that
    // 59.96 s goes to the next minute (and 23:59:59.96 to the next day).
    const QDateTime rounded = contact.ut.addMSecs(50);
    // The 50 ms are already added, so cutting to tenths here rounds to the nearest: 49.46 s became
    // 49.51 s and prints as 49.5.
    QString text = rounded.toString(QStringLiteral("HH:mm:ss.")) + QString::number(rounded.time().msec() / 100)
                   + QStringLiteral(" TU");
    if (rounded.date() != eclipseDay)
        text += QStringLiteral(" le ") + instrumentDayText(rounded.date());
    return text;
}

QString sunAltitudeText(double degrees)
{
    QString text = QString::number(degrees, 'f', 1) + QStringLiteral("°");
    // The test uses the unrounded altitude: 0.04 prints as 0.0° without the note, while 0 itself
    // gets it.
    if (degrees <= 0)
        text += QStringLiteral(" (sous l'horizon)");
    return text;
}

QString degreesMinutesText(double degrees, QChar positive, QChar negative)
{
    const QChar letter = degrees >= 0 ? positive : negative;
    // Minutes to the hundredth, carried into the degrees when they round to 60.
    const qint64 hundredths = std::llround(std::abs(degrees) * 6000);
    // 42.06 gives 252360 hundredths: 42 whole degrees, remainder 360, hence 03.60. Rounding before
    // the split turns 41.99999 into 252000, written 42°00.00' rather than 41°60.00'.
    return QStringLiteral("%1°%2' %3")
        .arg(hundredths / 6000)
        .arg(double(hundredths % 6000) / 100, 5, 'f', 2, QLatin1Char('0'))
        .arg(letter);
}

std::optional<double> parseAngle(const QString& text, QChar positive, QChar negative)
{
    QString t = text.trimmed().toUpper();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const QChar pos = positive.toUpper();
    const QChar neg = negative.toUpper();
    int sign = 1;
    bool lettered = false;
    // Recognises a hemisphere letter and records the sign as a side effect. O stands for west only
    // when the negative letter is W.
    auto takeLetter = [&](QChar c) {
        if (c == pos) {
            lettered = true;
            return true;
        }
        if (c == neg || (neg == QLatin1Char('W') && c == QLatin1Char('O'))) {
            lettered = true;
            sign = -1;
            return true;
        }
        return false;
    };
    // One letter at most is removed, the trailing one first. A second letter stays in the text and
    // the pattern below rejects it.
    if (!t.isEmpty() && takeLetter(t.back()))
        t.chop(1);
    else if (!t.isEmpty() && takeLetter(t.front()))
        t.remove(0, 1);
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        if (lettered)
            return std::nullopt;
        if (t.front() == QLatin1Char('-'))
            sign = -1;
        t = t.mid(1).trimmed();
    }

    // Degrees, then optional minutes and seconds; only the last part may
    // have decimals.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d+(?:\\.\\d*)?)\\s*(?:°\\s*)?(?:(\\d+(?:\\.\\d*)?)\\s*'?\\s*(?:(\\d+(?:\\.\\d*)?)\\s*(?:\"|'')?)?)?$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString d = m.captured(1), minutes = m.captured(2), seconds = m.captured(3);
    if ((!minutes.isEmpty() && d.contains(QLatin1Char('.')))
        || (!seconds.isEmpty() && minutes.contains(QLatin1Char('.'))))
        return std::nullopt;
    const double mv = minutes.toDouble(), sv = seconds.toDouble();
    if (mv >= 60 || sv >= 60)
        return std::nullopt;
    // The sign covers the whole sum, so minutes and seconds move away from zero as well: 42°03'36"
    // S is -(42 + 0.05 + 0.01) = -42.06.
    const double angle = sign * (d.toDouble() + mv / 60 + sv / 3600);
    // Hundreds of digits read as infinity.
    if (!std::isfinite(angle))
        return std::nullopt;
    return angle;
}

}  // namespace kavorn
