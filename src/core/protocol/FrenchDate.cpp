/*
 * Writes a date in French from fixed name tables rather than the system locale, so the text is the
 * same on every computer.
 */
#include "core/protocol/FrenchDate.h"

#include <array>

namespace kavorn {

QString frenchDateText(const QDate& date)
{
    // Sunday first, as the instrument's makers index the week.
    static const std::array<const char*, 7> days = {"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                                    "Jeudi",    "Vendredi", "Samedi"};
    static const std::array<const char*, 12> months = {"janvier",   "février", "mars",     "avril",
                                                       "mai",       "juin",    "juillet",  "août",
                                                       "septembre", "octobre", "novembre", "décembre"};
    // Must come before the tables are indexed: an invalid date has month 0, which would read
    // months[-1].
    if (!date.isValid())
        return QString();
    // QDate numbers Monday 1 .. Sunday 7; fold Sunday to index 0.
    const int dayIndex = date.dayOfWeek() % 7;
    // For 28 January 2015, a Wednesday, dayOfWeek() is 3 and month() - 1 is 0.
    return QString::fromUtf8(days[dayIndex]) + QLatin1Char(' ') + QString::number(date.day()) + QLatin1Char(' ')
           + QString::fromUtf8(months[date.month() - 1]) + QLatin1Char(' ') + QString::number(date.year());
}

}  // namespace kavorn
