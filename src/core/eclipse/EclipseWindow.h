#pragma once
// The measurement window that records an eclipse at one place: from the first
// contact less a margin to the last contact plus the same margin. When that is
// longer than the instrument can record, the window keeps the longest duration
// it can, centred on greatest eclipse, and says what was left out.

#include "core/eclipse/LocalCircumstances.h"
#include "core/protocol/ConfigurationCommand.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kavorn {

inline constexpr qint32 DefaultEclipseMarginSeconds = 600;

struct EclipseWindowPlan {
    QString problem;          // French sentence when there is no window; empty otherwise
    QDate day;                // UT day of the start
    qint32 startSeconds = 0;  // UT seconds of that day
    qint32 durationSeconds = 0;
    MeasurementWindowTexts texts;  // as the window editor shows them
    // Before any cut: first contact less the margin to last contact plus it.
    qint32 fullDurationSeconds = 0;
    // Seconds left out before the window's start and after its end.
    qint32 cutAtStart = 0;
    qint32 cutAtEnd = 0;
    QString cutText;  // French sentence about the cut; empty when nothing was cut
    // Seconds taken off the end so that the window ends at `endBy` (sunset).
    qint32 cutAtSunset = 0;
    QString sunsetText;  // French sentence about that; empty when nothing was taken

    bool ok() const { return problem.isEmpty(); }
    bool cut() const { return !cutText.isEmpty(); }
};

// `remainingSeconds`: the recording time left in the instrument's memory
// when known; the window never lasts longer than LongestDurationSeconds.
// The start is rounded down and the end up to whole seconds. `endBy`
// (sunset, when the user asks to stop there) ends the window earlier than
// the last contact and its margin, before the length is held to the limits.
EclipseWindowPlan planEclipseWindow(const LocalCircumstances& local, qint32 marginSeconds,
                                    std::optional<qint32> remainingSeconds = std::nullopt,
                                    std::optional<QDateTime> endBy = std::nullopt);

}  // namespace kavorn
