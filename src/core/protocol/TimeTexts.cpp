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

std::optional<int> twoDigits(const QString& text, int index)
{
    const QChar hi = text.at(index);
    const QChar lo = text.at(index + 1);
    if (hi < QLatin1Char('0') || hi > QLatin1Char('9') || lo < QLatin1Char('0') || lo > QLatin1Char('9'))
        return std::nullopt;
    return (hi.unicode() - '0') * 10 + (lo.unicode() - '0');
}

}  // namespace

QString durationText(qint32 seconds, bool withUnits)
{
    QString out;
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
    if (text.size() < 8)
        return std::nullopt;
    const auto h = twoDigits(text, 0);
    const auto m = twoDigits(text, 3);
    const auto s = twoDigits(text, 6);
    if (!h || !m || !s)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

}  // namespace kavorn
