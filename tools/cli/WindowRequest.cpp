/*
 * Checks the day, start and duration typed for a measurement window before they are used, and
 * words the refusal in French. checkWindowRequest looks at the texts alone and returns either a
 * filled request or the first problem found. checkWindowFits then needs that request and the
 * instrument's record count, to compare the duration with the recording time left. In both, an
 * empty message means that nothing is wrong.
 */
#include "WindowRequest.h"

#include "core/base/Text.h"
#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/TimeTexts.h"

#include <QDate>

namespace kavorn::cli {

namespace {

// The seconds of "hh:mm:ss" when the text is what a track bar would show for
// them: two digits each, minutes and seconds below 60.
std::optional<qint32> clockSeconds(const QString& text)
{
    const std::optional<qint32> seconds = timeTextToSeconds(text);
    // Writing the seconds out again and comparing catches loose spellings: were 00:75:00 read as
    // 4500 s, it would come back as 01:15:00 and be refused.
    if (!seconds || durationText(*seconds, false) != text)
        return std::nullopt;
    return seconds;
}

}  // namespace

WindowRequestCheck checkWindowRequest(const QString& day, const QString& start, const QString& duration)
{
    WindowRequest request;
    request.texts = {day, start, duration};

    // The calendar gives real days only, written as the instrument reads them.
    const QDate date = QDate::fromString(day, QStringLiteral("dd/MM/yyyy"));
    // The second test accepts only the exact spelling that the instrument's own day text would
    // have.
    if (!date.isValid() || instrumentDayText(date) != day) {
        // Only chooses the message: 31/02/2024 has the right shape but is no real day, while
        // 2024-02-31 is not in the expected form. The size is tested first, so that at() stays
        // within the text.
        const bool shaped = day.size() == 10 && day.at(2) == QLatin1Char('/') && day.at(5) == QLatin1Char('/');
        return {std::nullopt,
                shaped
                    ? QStringLiteral("--day : le jour « %1 » n'existe pas au calendrier.").arg(printableText(day))
                    : QStringLiteral("--day : le jour « %1 » n'est pas une date jj/mm/aaaa.").arg(printableText(day))};
    }
    // The day now equals a text the program itself would write, so it is shown without
    // printableText. A real date can still be refused here, because the year is kept on two
    // digits.
    if (!instrumentHoldsDay(date))
        return {std::nullopt, QStringLiteral("--day : le photomètre ne peut pas tenir le jour « %1 » : il accepte les "
                                             "jours %2 (l'année est notée sur deux chiffres).")
                                  .arg(day, instrumentDayRangeText())};

    const std::optional<qint32> startSeconds = clockSeconds(start);
    if (!startSeconds)
        return {std::nullopt, QStringLiteral("--start : l'heure de début « %1 » n'est pas une heure hh:mm:ss "
                                             "(minutes et secondes de 00 à 59).")
                                  .arg(printableText(start))};
    // The limit itself is accepted, as it is for the duration below.
    if (*startSeconds > LatestStartSeconds)
        return {std::nullopt, QStringLiteral("--start : l'heure de début « %1 » doit être comprise entre 00:00:00 "
                                             "et %2 TU.")
                                  .arg(start, durationText(LatestStartSeconds, false))};
    request.startSeconds = *startSeconds;

    const std::optional<qint32> durationSeconds = clockSeconds(duration);
    if (!durationSeconds)
        return {std::nullopt, QStringLiteral("--duration : la durée « %1 » n'est pas une durée hh:mm:ss "
                                             "(minutes et secondes de 00 à 59).")
                                  .arg(printableText(duration))};
    if (*durationSeconds > LongestDurationSeconds)
        return {std::nullopt, QStringLiteral("--duration : la durée « %1 » dépasse %2, la plus longue fenêtre de "
                                             "mesure.")
                                  .arg(duration, durationText(LongestDurationSeconds, false))};
    request.durationSeconds = *durationSeconds;

    // The instrument's own reading of the texts, as the window checks them last.
    const QString problem = checkConfigurationTexts(QString::fromLatin1(DefaultMemoryField), request.texts);
    if (!problem.isEmpty())
        return {std::nullopt, problem};
    return {request, QString()};
}

QString checkWindowFits(const WindowRequest& request, qint32 recordCount)
{
    const qint32 remaining = remainingRecordingSecondsFor(recordCount);
    // A window that fills the memory exactly still fits: with 3600 s left, 01:00:00 passes and
    // 01:00:01 is refused.
    if (request.durationSeconds <= remaining)
        return QString();
    return QStringLiteral(
               "--duration : la durée « %1 » dépasse le temps d'enregistrement qui reste dans la "
               "mémoire du photomètre (%2, %3 enregistrements déjà faits). Transférez puis effacez la "
               "mémoire, ou choisissez une durée plus courte.")
        .arg(request.texts.duration, durationText(remaining, false))
        .arg(recordCount);
}

}  // namespace kavorn::cli
