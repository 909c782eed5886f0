#pragma once
// What "kavorn-cli status" shows of a configuration reply, as the window's
// connection panel shows it: the instrument's number, the record count, the
// memory use in %, the recording time left, and the measurement window (day,
// start, duration and end in UT; a window past midnight ends at e.g. 28:29:59).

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
};

StatusFigures figuresOf(const ConfigurationReply& reply);

// The lines of the measurement window: day, start, duration, end.
QStringList windowLines(const StatusFigures& figures);
// Every line of the status, the port first.
QStringList statusLines(const StatusFigures& figures, const QString& port);
// One JSON object on one line with the same fields, for scripts.
QByteArray statusJson(const StatusFigures& figures, const QString& port);

}  // namespace kavorn::cli
