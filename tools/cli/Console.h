#pragma once
// Writing for the user: results on standard output, messages and progress on
// standard error, in UTF-8, each flushed at once so that both keep their
// order when they go to the same terminal or log.

#include <QString>

namespace kavorn::cli {

// One line of results on standard output.
void PrintLine(const QString& text);
// One line of information on standard error.
void PrintNote(const QString& text);
// One error line on standard error, after "kavorn-cli : ".
void PrintError(const QString& text);
// Text on standard error as it is (a progress line redrawn in place).
void WriteError(const QString& text);

// Writes raw bytes to standard output, buffered; false when the write failed.
bool WriteOutput(const QByteArray& bytes);
// Pushes buffered output out; false when the write failed.
bool FlushOutput();

}  // namespace kavorn::cli
