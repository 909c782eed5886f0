// Contacts that fall with the Sun set, sunset itself and the window that ends
// there, against the Sun's altitude computed apart (support/SunsetAlmanac.h)
// and the figure of the report that found the fault: at 36° N 10° E on
// 12 August 2026 the 4th contact comes with the Sun 13.5° below the horizon.

#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/EclipseWindow.h"
#include "core/eclipse/SunHorizon.h"
#include "support/PublishedContacts.h"
#include "support/SunsetAlmanac.h"

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

struct Seen {
    BesselianElements elements;
    ObserverPlace place;
    LocalCircumstances local;
    HorizonAtEclipse horizon;
};

Seen seenFrom(const QDate& day, const ObserverPlace& place)
{
    Seen s;
    s.elements = eclipseOn(day).value_or(BesselianElements{});
    EXPECT_TRUE(eclipseOn(day).has_value());
    s.place = place;
    s.local = computeLocalCircumstances(s.elements, place);
    s.horizon = horizonAtEclipse(s.elements, place, s.local);
    return s;
}

const ObserverPlace Tunisia{36, 10, 0};

}  // namespace

TEST(SunHorizon, AltitudesAgreeWithTheAlmanac)
{
    const Seen s = seenFrom({2026, 8, 12}, Tunisia);
    ASSERT_TRUE(s.local.first && s.local.last);
    EXPECT_NEAR(s.local.last->sunAltitude, -13.5, 0.05);
    for (const ContactInstant& c : {*s.local.first, s.local.greatest, *s.local.last}) {
        // The instants are kept to the millisecond: 1e-4° is a few milliseconds.
        EXPECT_NEAR(sunAltitudeAt(s.elements, s.place, c.ut), c.sunAltitude, 1e-4);
        EXPECT_NEAR(c.sunAltitude, test::almanacSunAltitude(c.ut, Tunisia.latitude, Tunisia.longitude), 0.05);
    }
}

TEST(SunHorizon, SunsetBetweenTheContactsAndTheContactsAfterIt)
{
    const Seen s = seenFrom({2026, 8, 12}, Tunisia);
    ASSERT_TRUE(s.horizon.sunset.has_value());
    EXPECT_FALSE(s.horizon.sunrise.has_value());
    const std::optional<QDateTime> almanac =
        test::almanacSunset(s.local.first->ut, s.local.last->ut, Tunisia.latitude, Tunisia.longitude);
    ASSERT_TRUE(almanac.has_value());
    EXPECT_LE(std::abs(almanac->msecsTo(*s.horizon.sunset)) / 1000.0, test::SunsetToleranceSeconds)
        << s.horizon.sunset->toString(Qt::ISODateWithMs).toStdString() << " against "
        << almanac->toString(Qt::ISODateWithMs).toStdString();

    // Exactly the contacts after sunset are down, named in order.
    QStringList after;
    const std::pair<const char*, std::optional<ContactInstant>> contacts[] = {
        {"c1", s.local.first}, {"max", s.local.greatest}, {"c4", s.local.last}};
    for (const auto& [key, contact] : contacts)
        if (contact->ut > *almanac)
            after << QString::fromLatin1(key);
    EXPECT_EQ(s.horizon.keysDown, after);
    EXPECT_TRUE(s.horizon.keysDown.contains(QStringLiteral("c4")));

    const QString text = horizonText(s.horizon, s.elements.date);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Le Soleil se couche à %1 : ")
                                    .arg(contactTimeText(ContactInstant{*s.horizon.sunset, 0}, s.elements.date))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("le 4e contact"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("lieu Soleil couché."))) << text.toStdString();
}

TEST(SunHorizon, NothingToSayWhenTheSunStaysUp)
{
    const test::PublishedContacts& erie = test::Erie;
    const Seen s = seenFrom(erie.day, {erie.latitude, erie.longitude, erie.height});
    EXPECT_FALSE(s.horizon.sunset.has_value());
    EXPECT_FALSE(s.horizon.sunrise.has_value());
    EXPECT_TRUE(s.horizon.keysDown.isEmpty());
    EXPECT_EQ(horizonText(s.horizon, erie.day), QString());
}

// The Sun's upper limb is still in view with its centre half a degree down.
TEST(SunHorizon, TheHorizonIsTheAlmanacs)
{
    EXPECT_FALSE(sunIsDown(0.0));
    EXPECT_FALSE(sunIsDown(-0.5));
    EXPECT_FALSE(sunIsDown(-0.833));
    EXPECT_TRUE(sunIsDown(-0.84));
    EXPECT_TRUE(sunIsDown(-13.5));
}

TEST(SunHorizon, WindowEndsAtSunsetWhenAsked)
{
    const Seen s = seenFrom({2026, 8, 12}, Tunisia);
    ASSERT_TRUE(s.horizon.sunset.has_value());
    const qint32 margin = DefaultEclipseMarginSeconds;
    const EclipseWindowPlan whole = planEclipseWindow(s.local, margin);
    const EclipseWindowPlan atSunset = planEclipseWindow(s.local, margin, std::nullopt, s.horizon.sunset);
    ASSERT_TRUE(whole.ok() && atSunset.ok());
    EXPECT_EQ(whole.cutAtSunset, 0);
    EXPECT_TRUE(whole.sunsetText.isEmpty());

    // Same start; the end is sunset rounded up to the second.
    EXPECT_EQ(atSunset.day, whole.day);
    EXPECT_EQ(atSunset.startSeconds, whole.startSeconds);
    const qint64 startEpoch = QDateTime(atSunset.day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + atSunset.startSeconds;
    const qint64 sunsetMs = s.horizon.sunset->toMSecsSinceEpoch();
    EXPECT_EQ(startEpoch + atSunset.durationSeconds, (sunsetMs + 999) / 1000);
    EXPECT_EQ(atSunset.cutAtSunset, whole.durationSeconds - atSunset.durationSeconds);
    EXPECT_GT(atSunset.cutAtSunset, 3600);  // the last contact is an hour and more after sunset
    EXPECT_TRUE(atSunset.sunsetText.startsWith(QStringLiteral("La fenêtre finit au coucher du Soleil, à ")))
        << atSunset.sunsetText.toStdString();

    // A sunset after the window's end changes nothing.
    const QDateTime late = s.local.last->ut.addSecs(margin + 60);
    const EclipseWindowPlan unchanged = planEclipseWindow(s.local, margin, std::nullopt, late);
    EXPECT_EQ(unchanged.durationSeconds, whole.durationSeconds);
    EXPECT_EQ(unchanged.cutAtSunset, 0);
}
