/*
 * Pads, cuts and cleans short texts, each function returning a new text and leaving its argument
 * as it was.
 */
#include "core/base/Text.h"

namespace kavorn {

QString zeroPad(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString textAfterFirst(const QString& sep, const QString& s)
{
    const qsizetype at = s.indexOf(sep);
    // A separator that ends the text gives an empty result too, so callers cannot tell that case
    // from an absent one.
    return at < 0 ? QString() : s.mid(at + sep.size());
}

QString textAfterLast(const QString& sep, const QString& s)
{
    const qsizetype at = s.lastIndexOf(sep);
    return at < 0 ? QString() : s.mid(at + sep.size());
}

QString textBeforeFirst(const QString& sep, const QString& s)
{
    const qsizetype at = s.indexOf(sep);
    return at < 0 ? QString() : s.left(at);
}

QString printableText(const QString& text)
{
    QString out = text;
    // One "?" replaces one character, so the length stays.
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return out;
}

}  // namespace kavorn
