#include "Console.h"

#include <QByteArray>

#include <cstdio>

namespace kavorn::cli {

namespace {

bool s_outputFailed = false;

void put(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

void printLine(const QString& text)
{
    writeOutput(text.toUtf8() + '\n');
    flushOutput();
}

void printNote(const QString& text)
{
    put(stderr, text.toUtf8() + '\n');
}

void printError(const QString& text)
{
    put(stderr, QByteArray("kavorn-cli : ") + text.toUtf8() + '\n');
}

void writeError(const QString& text)
{
    put(stderr, text.toUtf8());
}

bool writeOutput(const QByteArray& bytes)
{
    if (s_outputFailed)
        return false;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        s_outputFailed = true;
    return !s_outputFailed;
}

bool flushOutput()
{
    if (!s_outputFailed && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        s_outputFailed = true;
    return !s_outputFailed;
}

}  // namespace kavorn::cli
