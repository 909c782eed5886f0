#pragma once
// What "kavorn --plot" says: the files written on standard output, its
// refusals on standard error, each a line of UTF-8 sent at once.

#include <QString>

#include <cstdio>

namespace kavorn {

void plotPrint(std::FILE* stream, const QString& text);
// "kavorn : " and the text, on standard error.
void plotWarn(const QString& text);

}  // namespace kavorn
