#include "core/eclipse/EclipseWindow.h"

#include "core/protocol/TimeTexts.h"

#include <QTime>

#include <algorithm>

namespace kavorn {

namespace {

// Milliseconds since the epoch rounded to whole seconds, down or up.
qint64 floorSeconds(qint64 ms)
{
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

qint64 ceilSeconds(qint64 ms)
{
    return -floorSeconds(-ms);
}

}  // namespace

EclipseWindowPlan planEclipseWindow(const LocalCircumstances& local, qint32 marginSeconds,
                                    std::optional<qint32> remainingSeconds)
{
    EclipseWindowPlan plan;
    if (!local.happens() || !local.First || !local.Last) {
        plan.Problem = QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu : il n'y a pas de fenêtre à régler.");
        return plan;
    }
    if (!local.Visible) {
        plan.Problem = QStringLiteral(
            "Le Soleil est sous l'horizon pendant toute l'éclipse en ce lieu : il n'y a "
            "pas de fenêtre à régler.");
        return plan;
    }
    const qint64 margin = std::max(marginSeconds, 0);
    qint64 start = floorSeconds(local.First->Ut.toMSecsSinceEpoch()) - margin;
    qint64 end = ceilSeconds(local.Last->Ut.toMSecsSinceEpoch()) + margin;
    plan.FullDurationSeconds = static_cast<qint32>(end - start);

    const bool memoryLimits = remainingSeconds && *remainingSeconds < LongestDurationSeconds;
    const qint32 longest = memoryLimits ? std::max(*remainingSeconds, 0) : LongestDurationSeconds;
    if (longest <= 0) {
        plan.Problem = QStringLiteral(
            "La mémoire du photomètre est pleine : transférez puis effacez-la avant de "
            "régler la fenêtre.");
        return plan;
    }
    if (end - start > longest) {
        const qint64 greatest = local.Greatest.Ut.toMSecsSinceEpoch();
        const qint64 cutStart = floorSeconds(greatest - qint64(longest) * 500);
        plan.CutAtStart = static_cast<qint32>(std::max<qint64>(cutStart - start, 0));
        plan.CutAtEnd = static_cast<qint32>(std::max<qint64>(end - (cutStart + longest), 0));
        start = cutStart;
        end = cutStart + longest;
        const QString limit = memoryLimits ? QStringLiteral("le temps d'enregistrement qui reste dans la mémoire (%1)")
                                           : QStringLiteral("la plus longue fenêtre de mesure (%1)");
        plan.CutText = QStringLiteral(
                           "La fenêtre complète dure %1, plus que %2 : elle est centrée sur le maximum "
                           "et perd %3 au début et %4 à la fin.")
                           .arg(DurationText(plan.FullDurationSeconds, false), limit.arg(DurationText(longest, false)),
                                DurationText(plan.CutAtStart, false), DurationText(plan.CutAtEnd, false));
        const bool firstOut = local.First->Ut.toMSecsSinceEpoch() < start * 1000;
        const bool lastOut = local.Last->Ut.toMSecsSinceEpoch() > end * 1000;
        if (firstOut && lastOut)
            plan.CutText += QStringLiteral(" Le premier et le dernier contact restent hors de la fenêtre.");
        else if (firstOut)
            plan.CutText += QStringLiteral(" Le premier contact reste hors de la fenêtre.");
        else if (lastOut)
            plan.CutText += QStringLiteral(" Le dernier contact reste hors de la fenêtre.");
    }

    const QDateTime startUt = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
    plan.Day = startUt.date();
    plan.StartSeconds = startUt.time().msecsSinceStartOfDay() / 1000;
    plan.DurationSeconds = static_cast<qint32>(end - start);
    plan.Texts = {InstrumentDayText(plan.Day), DurationText(plan.StartSeconds, false),
                  DurationText(plan.DurationSeconds, false)};
    return plan;
}

}  // namespace kavorn
