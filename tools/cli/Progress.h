#pragma once
// Progress of a memory transfer on standard error. On a terminal: one line
// redrawn in place, a bar with the percentage, the bytes received, the rate
// and the time left, at most a few times a second. Otherwise (a log, a pipe):
// a plain line every few seconds.

#include "core/dump/MemoryDump.h"
#include "core/dump/TransferTexts.h"

#include <QString>
#include <QtGlobal>

namespace kavorn::cli {

// "2 min 05 s", "45 s": whole seconds, rounded up so it never says 0 s too early.
QString timeLeftText(qint64 ms);
// "0,4 s", "12,5 s", "3 min 38 s": how long something took.
QString elapsedText(qint64 ms);
// A wait of the protocol in seconds, without the unit: "10", or "0,3" at
// the tests' pace.
QString secondsText(qint64 ms);
// "46,1 ko/s"
QString rateText(double bytesPerSecond);

class TransferProgress {
public:
    static constexpr qint64 TerminalIntervalMs = 200;
    static constexpr qint64 LogIntervalMs = 5000;

    // `startMs`: when the transfer was asked for, on the clock given to update().
    TransferProgress(bool terminal, int columns, qint64 startMs);

    // Shows the transfer if the last showing is old enough (or `force`).
    void update(const MemoryDump& transfer, qint64 nowMs, bool force = false);
    // Ends a line redrawn in place, so the next message starts on its own line.
    void finish();

    // The line for the transfer as it stands (for a terminal when `bar`).
    QString line(const MemoryDump& transfer, qint64 nowMs, bool bar) const;

private:
    bool m_terminal;
    int m_columns;
    qint64 m_startMs;
    qint64 m_shownAtMs = -1;
    int m_shownWidth = 0;
};

}  // namespace kavorn::cli
