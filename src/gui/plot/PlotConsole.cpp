/*
 * Encodes a text and its line end into one UTF-8 buffer, written by a single call and then
 * flushed.
 */
#include "gui/plot/PlotConsole.h"

#include <QByteArray>

namespace kavorn {

void plotPrint(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void plotWarn(const QString& text)
{
    plotPrint(stderr, QStringLiteral("kavorn : ") + text);
}

}  // namespace kavorn
