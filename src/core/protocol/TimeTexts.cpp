/*
 * Writes seconds as text and reads clock text back by character position, with twoDigitsAt taking
 * each pair of digits.
 */
#include "core/protocol/TimeTexts.h"

namespace kavorn {

namespace {

void appendPart(QString& out, qint64 part, const char* suffix)
{
    if (part < 10)
        out += QLatin1Char('0');
    out += QString::number(part);
    out += QLatin1String(suffix);
}

}  // namespace

std::optional<int> twoDigitsAt(QStringView text, qsizetype at)
{
    // Both characters must exist before either is indexed.
    if (at < 0 || at + 2 > text.size())
        return std::nullopt;
    const QChar hi = text[at];
    const QChar lo = text[at + 1];
    if (hi < QLatin1Char('0') || hi > QLatin1Char('9') || lo < QLatin1Char('0') || lo > QLatin1Char('9'))
        return std::nullopt;
    return (hi.unicode() - '0') * 10 + (lo.unicode() - '0');
}

QString durationText(qint32 seconds, bool withUnits)
{
    QString out;
    // Widened to 64 bits before the sign is flipped, as the magnitude of the smallest qint32 does
    // not fit in 32 bits.
    qint64 t = seconds;
    if (t < 0) {
        out += QLatin1Char('-');
        t = -t;
    }
    const qint64 h = t / 3600;
    const qint64 r = t % 3600;
    appendPart(out, h, withUnits ? "h " : ":");
    appendPart(out, r / 60, withUnits ? "mn " : ":");
    appendPart(out, r % 60, withUnits ? "s" : "");
    return out;
}

std::optional<qint32> timeTextToSeconds(const QString& text)
{
    // Longer texts are accepted, and what follows the eighth character is ignored.
    if (text.size() < 8)
        return std::nullopt;
    const auto h = twoDigitsAt(text, 0);
    const auto m = twoDigitsAt(text, 3);
    const auto s = twoDigitsAt(text, 6);
    if (!h || !m || !s)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

}  // namespace kavorn
