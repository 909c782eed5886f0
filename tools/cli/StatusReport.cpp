/*
 * Turns the instrument's configuration reply into the figures of the status command, then into
 * French text lines or a JSON object. figuresOf does all the computing once, and statusLines and
 * statusJson only format its result, so both outputs agree. Fields that could not be understood
 * keep their received text and carry a flag, which the text shows as a remark and the JSON as null
 * seconds and a name in a list. An empty end text is the shared sign that no end is known.
 */
#include "StatusReport.h"

#include "core/protocol/InstrumentCaption.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavorn::cli {

// Mostly copies the reply; the memory percentage, the remaining time, the problem sentence and the
// end are worked out here.
StatusFigures figuresOf(const ConfigurationReply& reply)
{
    StatusFigures f;
    f.instrumentNumber = reply.instrumentNumber;
    f.recordCount = reply.memoryRecordCount;
    // As the memory gauge: whole percent, in 64 bits.
    f.memoryPercent = int(qint64(reply.memoryRecordCount) * 100 / RecordCapacity);
    // Derived from the record count, like the percentage, so a count that is counted as a full
    // memory affects both.
    f.remainingSeconds = remainingRecordingSecondsFor(reply.memoryRecordCount);
    f.day = reply.day;
    f.start = reply.startText;
    f.duration = reply.durationField;
    f.startSeconds = reply.startSeconds;
    f.durationSeconds = reply.durationSeconds;
    f.recordCountField = reply.recordCountField;
    f.recordCountProblem = reply.recordCountProblem;
    f.recordCountProblemText = recordCountProblemText(reply);
    f.dayUnderstood = reply.dayUnderstood;
    f.startUnderstood = reply.startUnderstood;
    f.durationUnderstood = reply.durationUnderstood;
    // Both times must be understood, otherwise the sum would mean nothing and end stays empty. The
    // sum is not wrapped at midnight: a start of 22:30:00 (81000 s) and a duration of 05:59:59
    // (21599 s) give 102599 s, shown as 28:29:59.
    if (f.startUnderstood && f.durationUnderstood)
        f.end = durationText(reply.startSeconds + reply.durationSeconds, false);
    return f;
}

namespace {

const QString NotUnderstood = QStringLiteral("  (non compris)");

QString marked(const QString& text, bool understood)
{
    return understood ? text : text + NotUnderstood;
}

// Gives the fixed words that scripts compare with, kept apart from the French sentence meant for
// people. A count with nothing odd gives null.
QJsonValue recordsProblemJson(RecordCountProblem problem)
{
    switch (problem) {
        case RecordCountProblem::Unreadable:
            return QStringLiteral("unreadable");
        case RecordCountProblem::AboveCapacity:
            return QStringLiteral("above_capacity");
        case RecordCountProblem::None:
            break;
    }
    return QJsonValue::Null;
}

}  // namespace

QStringList windowLines(const StatusFigures& f)
{
    // Each text as received goes in through a single arg call, so a percent sign in an unreadable
    // field is not taken for a placeholder.
    return {
        QStringLiteral("Fenêtre de mesure :"),
        QStringLiteral("  jour    %1").arg(marked(f.day, f.dayUnderstood)),
        QStringLiteral("  début   %1").arg(marked(f.start + QStringLiteral(" TU"), f.startUnderstood)),
        QStringLiteral("  durée   %1").arg(marked(f.duration, f.durationUnderstood)),
        f.end.isEmpty() ? QStringLiteral("  fin     inconnue (début ou durée non compris)")
                        : QStringLiteral("  fin     %1 TU").arg(f.end),
    };
}

QStringList statusLines(const StatusFigures& f, const QString& port)
{
    // Only a short remark beside the number; the full sentence follows further down as a warning.
    const QString oddCount = f.recordCountProblem == RecordCountProblem::Unreadable ? QStringLiteral("  (illisible)")
                             : f.recordCountProblem == RecordCountProblem::AboveCapacity
                                 ? QStringLiteral("  (plus que la mémoire)")
                                 : QString();
    // The two-text form of arg fills both places in one pass, so a percent sign in the port name
    // cannot be replaced by mistake.
    QStringList lines{
        QStringLiteral("%1 sur le port %2").arg(instrumentCaption(f.instrumentNumber), QDir::toNativeSeparators(port)),
        QStringLiteral("Enregistrements en mémoire : %1%2").arg(f.recordCount).arg(oddCount),
        QStringLiteral("Mémoire occupée : %1 %").arg(f.memoryPercent),
        remainingRecordingText(f.remainingSeconds),
    };
    if (!f.recordCountProblemText.isEmpty())
        lines << QStringLiteral("Attention : ") + f.recordCountProblemText;
    return lines + windowLines(f);
}

QByteArray statusJson(const StatusFigures& f, const QString& port)
{
    // Stays an empty array when all three fields are understood, so scripts find the key in every
    // case.
    QJsonArray notUnderstood;
    if (!f.dayUnderstood)
        notUnderstood.append(QStringLiteral("day"));
    if (!f.startUnderstood)
        notUnderstood.append(QStringLiteral("start"));
    if (!f.durationUnderstood)
        notUnderstood.append(QStringLiteral("duration"));
    // QJsonObject keeps its keys sorted, so the output does not follow the order written here and
    // readers must look fields up by name. Seconds that were not understood become null rather
    // than a misleading 0.
    const QJsonObject object{
        {QStringLiteral("port"), QDir::toNativeSeparators(port)},
        {QStringLiteral("instrument"), f.instrumentNumber},
        {QStringLiteral("records"), f.recordCount},
        {QStringLiteral("records_field"), f.recordCountField},
        {QStringLiteral("records_problem"), recordsProblemJson(f.recordCountProblem)},
        {QStringLiteral("memory_percent"), f.memoryPercent},
        {QStringLiteral("remaining_seconds"), f.remainingSeconds},
        {QStringLiteral("remaining"), durationText(f.remainingSeconds, false)},
        {QStringLiteral("day"), f.day},
        {QStringLiteral("start"), f.start},
        {QStringLiteral("start_seconds"), f.startUnderstood ? QJsonValue(f.startSeconds) : QJsonValue::Null},
        {QStringLiteral("duration"), f.duration},
        {QStringLiteral("duration_seconds"), f.durationUnderstood ? QJsonValue(f.durationSeconds) : QJsonValue::Null},
        {QStringLiteral("end"), f.end.isEmpty() ? QJsonValue::Null : QJsonValue(f.end)},
        {QStringLiteral("not_understood"), notUnderstood},
    };
    // The compact form has no line breaks, which keeps the object on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace kavorn::cli
