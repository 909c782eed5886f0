#pragma once
// Writing for the user: results on standard output, messages and progress on
// standard error, in UTF-8, each flushed at once so that both keep their
// order when they go to the same terminal or log.

#include <QString>

namespace kavorn::cli {

// One line of results on standard output.
void printLine(const QString& text);
// One line of information on standard error.
void printNote(const QString& text);
// One error line on standard error, after "kavorn-cli : ".
void printError(const QString& text);
// Text on standard error as it is (a progress line redrawn in place).
void writeError(const QString& text);

// Writes raw bytes to standard output, buffered; false when the write failed.
bool writeOutput(const QByteArray& bytes);
// Pushes buffered output out; false when the write failed.
bool flushOutput();
// Why the first failed write to standard output failed (the system's words),
// or an empty text while none has.
QString outputFailure();
// The system closed standard output under the program (nobody reads it any
// more: the pipe's reader went).
bool outputClosedByReader();

}  // namespace kavorn::cli
