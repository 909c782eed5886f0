#include "Console.h"

#include <QByteArray>

#include <cstdio>

namespace kavorn::cli {

namespace {

bool s_outputFailed = false;

void Put(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

void PrintLine(const QString& text)
{
    WriteOutput(text.toUtf8() + '\n');
    FlushOutput();
}

void PrintNote(const QString& text)
{
    Put(stderr, text.toUtf8() + '\n');
}

void PrintError(const QString& text)
{
    Put(stderr, QByteArray("kavorn-cli : ") + text.toUtf8() + '\n');
}

void WriteError(const QString& text)
{
    Put(stderr, text.toUtf8());
}

bool WriteOutput(const QByteArray& bytes)
{
    if (s_outputFailed)
        return false;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        s_outputFailed = true;
    return !s_outputFailed;
}

bool FlushOutput()
{
    if (!s_outputFailed && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        s_outputFailed = true;
    return !s_outputFailed;
}

}  // namespace kavorn::cli
