/*
 * Sends text to the two standard streams and remembers whether standard output has failed. The
 * failure is sticky: after the first one, writeOutput() and flushOutput() do nothing but return
 * false, and the saved errno keeps explaining that first failure.
 */
#include "Console.h"

#include "core/files/FileError.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>

namespace kavorn::cli {

namespace {

bool s_outputFailed = false;
int s_outputErrno = 0;

void noteOutputFailure()
{
    if (!s_outputFailed)
        s_outputErrno = errno;
    s_outputFailed = true;
}

// Write errors on standard error are ignored and leave the output state unchanged.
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
    // Cleared so that a failure which sets no errno is not blamed on an older, unrelated error;
    // outputFailure() then falls back to its general text.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        noteOutputFailure();
    return !s_outputFailed;
}

bool flushOutput()
{
    errno = 0;
    if (!s_outputFailed && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        noteOutputFailure();
    return !s_outputFailed;
}

QString outputFailure()
{
    if (!s_outputFailed)
        return {};
    return s_outputErrno != 0 ? frenchFileReason(std::error_code(s_outputErrno, std::generic_category()))
                              : QStringLiteral("erreur d'écriture");
}

bool outputClosedByReader()
{
    // EPIPE can be seen here only if SIGPIPE does not end the process first.
    return s_outputFailed && s_outputErrno == EPIPE;
}

}  // namespace kavorn::cli
