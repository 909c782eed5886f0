#pragma once
// The measurement window asked for with "kavorn-cli set-window", checked as
// the window's editor allows it before anything is sent: a day of the
// calendar written dd/mm/yyyy that the instrument can hold (2000 to 2099), a
// start on the start track bar (00:00:00 to 23:59:59), a duration on the
// duration track bar (up to 04:30:00), and the capacity test (the duration
// fits the recording time left). Every refusal is a French sentence that
// names the option and the field.

#include "core/protocol/ConfigurationCommand.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kavorn::cli {

struct WindowRequest {
    MeasurementWindowTexts texts;
    qint32 startSeconds = 0;
    qint32 durationSeconds = 0;
};

struct WindowRequestCheck {
    std::optional<WindowRequest> request;
    QString problem;  // when there is no request
};

// Checks the texts as typed. Nothing about the instrument is needed.
WindowRequestCheck checkWindowRequest(const QString& day, const QString& start, const QString& duration);

// The capacity test against the memory of `recordCount` records: an empty
// text when the duration fits the recording time left.
QString checkWindowFits(const WindowRequest& request, qint32 recordCount);

}  // namespace kavorn::cli
