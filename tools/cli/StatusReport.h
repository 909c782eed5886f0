#pragma once
// What "kavorn-cli status" shows of a configuration reply, as the window's
// connection panel shows it: the instrument's number, the record count, the
// memory use in %, the recording time left, and the measurement window (day,
// start, duration and end in UT; a window past midnight ends at e.g. 28:29:59).
// Odd values are shown as received and said: a record count that is not a
// number (counted as a full memory) or that exceeds the memory, a day or a
// time that cannot be one (then no end is computed).

#include "core/protocol/ConfigurationReply.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavorn::cli {

struct StatusFigures {
    qint32 instrumentNumber = 0;
    qint32 recordCount = 0;
    int memoryPercent = 0;
    qint32 remainingSeconds = 0;
    QString day;
    QString start;
    QString duration;
    QString end;
    qint32 startSeconds = 0;
    qint32 durationSeconds = 0;
    // The count as received and what is odd about it.
    QString recordCountField;
    RecordCountProblem recordCountProblem = RecordCountProblem::None;
    QString recordCountProblemText;  // the French sentence; empty when none
    // Window fields that are not a day or a time: shown as received, never
    // turned into seconds or an end.
    bool dayUnderstood = true;
    bool startUnderstood = true;
    bool durationUnderstood = true;
};

StatusFigures figuresOf(const ConfigurationReply& reply);

// The lines of the measurement window: day, start, duration, end.
QStringList windowLines(const StatusFigures& figures);
// Every line of the status, the port first.
QStringList statusLines(const StatusFigures& figures, const QString& port);
// One JSON object on one line with the same fields, for scripts.
QByteArray statusJson(const StatusFigures& figures, const QString& port);

}  // namespace kavorn::cli
