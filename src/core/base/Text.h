#pragma once
// Small text helpers under everything else: padding, cutting at a separator,
// and bytes from the instrument made readable inside a message.

#include <QString>

namespace kavorn {

// Left-pads a decimal text with "0" to `width` characters; never truncates.
QString zeroPad(const QString& text, int width);

// The text after the first occurrence of `sep` in `s`; empty if absent.
QString textAfterFirst(const QString& sep, const QString& s);
// The text after the last occurrence of `sep` in `s`; empty if absent.
QString textAfterLast(const QString& sep, const QString& s);
// The text before the first occurrence of `sep` in `s`; empty if absent.
QString textBeforeFirst(const QString& sep, const QString& s);

// The text with control characters shown as "?", so that bytes from the
// instrument stay readable inside a message.
QString printableText(const QString& text);

}  // namespace kavorn
