/*
 * Formats durations and rates in French and shows a transfer's progress on standard error.
 * update() decides from the time of the last showing whether a line is due, line() builds it, and
 * finish() has to follow the last update on a terminal to end the redrawn line.
 */
#include "Progress.h"

#include "Console.h"

#include <QLocale>

#include <algorithm>

namespace kavorn::cli {

QString timeLeftText(qint64 ms)
{
    // Adding 999 rounds up: 1 ms gives "1 s", and 59001 ms gives 60 seconds, shown as "1 min 00
    // s". A negative estimate counts as 0.
    const qint64 seconds = (std::max<qint64>(0, ms) + 999) / 1000;
    if (seconds >= 60)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(seconds);
}

QString elapsedText(qint64 ms)
{
    // From one minute on, the rest of a second is cut off: 218900 ms gives "3 min 38 s".
    if (ms >= 60000)
        return QStringLiteral("%1 min %2 s").arg(ms / 60000).arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'));
    return QLocale(QLocale::French).toString(double(std::max<qint64>(0, ms)) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

QString secondsText(qint64 ms)
{
    if (ms % 1000 == 0)
        return QString::number(ms / 1000);
    return QLocale(QLocale::French).toString(double(ms) / 1000.0, 'f', 1);
}

QString rateText(double bytesPerSecond)
{
    return QLocale(QLocale::French).toString(bytesPerSecond / 1000.0, 'f', 1) + QStringLiteral(" ko/s");
}

TransferProgress::TransferProgress(bool terminal, int columns, qint64 startMs)
    : m_terminal(terminal), m_columns(columns), m_startMs(startMs)
{
}

QString TransferProgress::line(const MemoryDump& transfer, qint64 nowMs, bool bar) const
{
    // At least 1 ms, so an update at the very start does not divide by zero. The rate is the
    // average since the start: 92200 bytes in 2000 ms give 46100 bytes per second.
    const qint64 elapsed = std::max<qint64>(1, nowMs - m_startMs);
    const double rate = double(transfer.byteCount()) * 1000.0 / double(elapsed);
    const QString figures =
        QStringLiteral("%1 %  %2 octets  %3  reste %4")
            .arg(transfer.percent(), 3)
            .arg(groupedNumber(transfer.byteCount()), rateText(rate), timeLeftText(transfer.estimatedMsLeft()));
    if (!bar)
        return QStringLiteral("Transfert : ") + figures;
    // The bar keeps one width for the whole transfer and leaves room for the
    // longest figures, so the line never wraps.
    constexpr int LongestFigures = 60;
    // 80 columns leave a bar of 16; 120 would leave 56, held to 40.
    const int width = std::clamp(m_columns - LongestFigures - 4, 10, 40);
    // Rounded down, so a bar of 16 shows 15 marks at 99 % and fills only at 100 %.
    const int filled = int(qint64(width) * transfer.percent() / 100);
    return QStringLiteral("[") + QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'))
           + QStringLiteral("] ") + figures;
}

void TransferProgress::update(const MemoryDump& transfer, qint64 nowMs, bool force)
{
    const qint64 interval = m_terminal ? TerminalIntervalMs : LogIntervalMs;
    // A negative m_shownAtMs means that nothing has been shown yet, so a terminal gets its first
    // line at once.
    if (!force && m_shownAtMs >= 0 && nowMs - m_shownAtMs < interval)
        return;
    if (!force && m_shownAtMs < 0 && !m_terminal && nowMs - m_startMs < interval)
        return;  // a log gets its first line after one interval, not at once
    m_shownAtMs = nowMs;
    const QString text = line(transfer, nowMs, m_terminal);
    if (!m_terminal) {
        printNote(text);
        return;
    }
    // Spaces wipe what a longer earlier line left behind.
    const int pad = std::max(0, m_shownWidth - int(text.size()));
    // The carriage return goes back to the start of the line without ending it. After a line of 70
    // characters, one of 66 gets 4 spaces.
    writeError(QStringLiteral("\r") + text + QString(pad, QLatin1Char(' ')));
    m_shownWidth = int(text.size());
}

void TransferProgress::finish()
{
    if (m_terminal && m_shownWidth > 0)
        writeError(QStringLiteral("\n"));
    // With the width at 0, a second call writes no extra line end.
    m_shownWidth = 0;
}

}  // namespace kavorn::cli
