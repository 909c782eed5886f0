/*
 * Works out when a recording should start and how long it should last to cover an eclipse at one
 * place. The contacts and the margin give a full window, an optional end time shortens it, and the
 * instrument's longest duration or remaining memory then limits it. That order matters, because
 * each step works on the start and end left by the one before. Day, start and duration are derived
 * last, from the final bounds; when no window is possible the plan comes back early with only its
 * problem filled in.
 */
#include "core/eclipse/EclipseWindow.h"

#include "core/protocol/TimeTexts.h"

#include <QTime>

#include <algorithm>

namespace kavorn {

namespace {

// Milliseconds since the epoch rounded to whole seconds, down or up.
qint64 floorSeconds(qint64 ms)
{
    // Integer division truncates towards zero, which would round negative times up. Adding 999 to
    // the magnitude corrects this: -1500 gives -(2499 / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

qint64 ceilSeconds(qint64 ms)
{
    // Rounding up is rounding down mirrored about zero: 1500 becomes -floorSeconds(-1500) = 2.
    return -floorSeconds(-ms);
}

// A window longer than the instrument can record (or than its memory still
// holds): `longest` seconds centred on the greatest eclipse, and the text
// that says what is lost at either end.
void centreOnGreatest(EclipseWindowPlan& plan, const LocalCircumstances& local, qint32 longest, bool memoryLimits,
                      qint64& start, qint64& end)
{
    const qint64 greatest = local.greatest.ut.toMSecsSinceEpoch();
    // Half the duration in milliseconds is `longest` times 500; the multiplication is done in 64
    // bits so that it can't overflow.
    const qint64 cutStart = floorSeconds(greatest - qint64(longest) * 500);
    // The maximum needn't be midway between the contacts, so the centred window can overrun one
    // end, where the loss is then 0. With start 0, end 1000, longest 900 and the maximum at 300,
    // it runs from -150 to 750: nothing is lost at the start and 250 s at the end.
    plan.cutAtStart = static_cast<qint32>(std::max<qint64>(cutStart - start, 0));
    plan.cutAtEnd = static_cast<qint32>(std::max<qint64>(end - (cutStart + longest), 0));
    start = cutStart;
    end = cutStart + longest;
    const QString limit = memoryLimits ? QStringLiteral("le temps d'enregistrement qui reste dans la mémoire (%1)")
                                       : QStringLiteral("la plus longue fenêtre de mesure (%1)");
    plan.cutText = QStringLiteral(
                       "La fenêtre complète dure %1, plus que %2 : elle est centrée sur le maximum "
                       "et perd %3 au début et %4 à la fin.")
                       .arg(durationText(plan.fullDurationSeconds, false), limit.arg(durationText(longest, false)),
                            durationText(plan.cutAtStart, false), durationText(plan.cutAtEnd, false));
    // Compared in milliseconds against the new bounds. Both contacts are dereferenced unchecked:
    // planEclipseWindow() has made sure they exist.
    const bool firstOut = local.first->ut.toMSecsSinceEpoch() < start * 1000;
    const bool lastOut = local.last->ut.toMSecsSinceEpoch() > end * 1000;
    if (firstOut && lastOut)
        plan.cutText += QStringLiteral(" Le premier et le dernier contact restent hors de la fenêtre.");
    else if (firstOut)
        plan.cutText += QStringLiteral(" Le premier contact reste hors de la fenêtre.");
    else if (lastOut)
        plan.cutText += QStringLiteral(" Le dernier contact reste hors de la fenêtre.");
}

}  // namespace

EclipseWindowPlan planEclipseWindow(const LocalCircumstances& local, qint32 marginSeconds,
                                    std::optional<qint32> remainingSeconds, std::optional<QDateTime> endBy)
{
    EclipseWindowPlan plan;
    if (!local.happens() || !local.first || !local.last) {
        plan.problem = QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu : il n'y a pas de fenêtre à régler.");
        return plan;
    }
    if (!local.visible) {
        plan.problem = QStringLiteral(
            "Le Soleil est sous l'horizon pendant toute l'éclipse en ce lieu : il n'y a "
            "pas de fenêtre à régler.");
        return plan;
    }
    // A negative margin counts as 0, so the window never starts after the first contact through
    // the margin.
    const qint64 margin = std::max(marginSeconds, 0);
    qint64 start = floorSeconds(local.first->ut.toMSecsSinceEpoch()) - margin;
    qint64 end = ceilSeconds(local.last->ut.toMSecsSinceEpoch()) + margin;
    // The end time applies only strictly inside the window. One at or before the start is ignored
    // rather than leaving an empty window, and one past the end changes nothing.
    if (endBy && ceilSeconds(endBy->toMSecsSinceEpoch()) < end && ceilSeconds(endBy->toMSecsSinceEpoch()) > start) {
        const qint64 limit = ceilSeconds(endBy->toMSecsSinceEpoch());
        plan.cutAtSunset = static_cast<qint32>(end - limit);
        end = limit;
        plan.sunsetText = QStringLiteral("La fenêtre finit au coucher du Soleil, à %1 TU : %2 de moins à la fin.")
                              .arg(QDateTime::fromSecsSinceEpoch(limit, Qt::UTC).toString(QStringLiteral("HH:mm:ss")),
                                   durationText(plan.cutAtSunset, false));
    }
    // Measured after the shortening by `endBy` but before the length limit; centreOnGreatest()
    // quotes it, so it must be set first.
    plan.fullDurationSeconds = static_cast<qint32>(end - start);

    // Memory counts as the limit only when less is left than the longest duration; this also
    // chooses the wording of the cut sentence.
    const bool memoryLimits = remainingSeconds && *remainingSeconds < LongestDurationSeconds;
    const qint32 longest = memoryLimits ? std::max(*remainingSeconds, 0) : LongestDurationSeconds;
    // Reached when the remaining time is zero or negative, since the latter was raised to 0.
    if (longest <= 0) {
        plan.problem = QStringLiteral(
            "La mémoire du photomètre est pleine : transférez puis effacez-la avant de "
            "régler la fenêtre.");
        return plan;
    }
    if (end - start > longest)
        centreOnGreatest(plan, local, longest, memoryLimits, start, end);

    const QDateTime startUt = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
    // The day comes from the start, not from the eclipse: a margin reaching back over midnight UT
    // gives the day before.
    plan.day = startUt.date();
    plan.startSeconds = startUt.time().msecsSinceStartOfDay() / 1000;
    plan.durationSeconds = static_cast<qint32>(end - start);
    plan.texts = {instrumentDayText(plan.day), durationText(plan.startSeconds, false),
                  durationText(plan.durationSeconds, false)};
    return plan;
}

}  // namespace kavorn
