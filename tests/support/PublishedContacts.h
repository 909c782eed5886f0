#pragma once
// Published contact times, for the tests of what the programs show (the
// viewer, kavorn --plot, the eclipse dialog, kavorn-cli eclipse): the US
// Naval Observatory's local circumstances of two places, as the tests of the
// circumstances themselves quote them. The programs compute with the eclipse
// table's own ΔT, a second or so off the one the Observatory used, so their
// instants are held to ContactToleranceSeconds (as with the table's ΔT in
// those tests); an error in ΔT or in the place moves them by far more.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

namespace kavorn::test {

struct PublishedContacts {
    QDate day;
    double latitude;   // degrees, north positive
    double longitude;  // degrees, east positive
    double height;     // metres
    // "hh:mm:ss.s" UT of C1, C2, greatest eclipse, C3, C4; nullptr when not given.
    std::array<const char*, 5> contacts;
};

inline constexpr double ContactToleranceSeconds = 3.0;

// 12 August 2026, total; the last contact falls after sunset.
inline const PublishedContacts Covarrubias{
    QDate(2026, 8, 12), 42.06, -3.52, 894, {"17:33:50.0", "18:28:45.6", "18:29:38.1", "18:30:32.4", nullptr}};
// 8 April 2024, total.
inline const PublishedContacts Erie{QDate(2024, 4, 8),
                                    42.129072,
                                    -80.085281,
                                    15,
                                    {"18:02:21.6", "19:16:17.2", "19:18:08.5", "19:20:01.5", "20:30:45.1"}};

// A published "hh:mm:ss.s" on the eclipse's day, as an instant.
inline QDateTime publishedInstant(const PublishedContacts& place, int contact)
{
    const QTime time =
        QTime::fromString(QString::fromLatin1(place.contacts[size_t(contact)]), QStringLiteral("HH:mm:ss.z"));
    return QDateTime(place.day, time, Qt::UTC);
}

// Seconds from the published instant of `contact` to `shown`, an instant
// written "hh:mm:ss.s" (optionally followed by " TU" and more) on the
// eclipse's day; nullopt when `shown` does not read as one.
inline std::optional<double> secondsFromPublished(const PublishedContacts& place, int contact, const QString& shown)
{
    const QTime time = QTime::fromString(shown.left(10), QStringLiteral("HH:mm:ss.z"));
    if (!time.isValid())
        return std::nullopt;
    return publishedInstant(place, contact).msecsTo(QDateTime(place.day, time, Qt::UTC)) / 1000.0;
}

}  // namespace kavorn::test
