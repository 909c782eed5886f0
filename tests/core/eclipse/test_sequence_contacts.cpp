// The contacts placed on a recorded sequence from its header lines.

#include "core/eclipse/SequenceContacts.h"

#include <gtest/gtest.h>

using namespace kavorn;

TEST(SequenceContacts, HeaderLinesAsTheConversionWritesThem)
{
    EXPECT_EQ(sequenceDate(QStringLiteral("Date : 12/08/26")), QDate(2026, 8, 12));
    EXPECT_EQ(sequenceDate(QStringLiteral("Date : 12/08/2026")), QDate(2026, 8, 12));
    EXPECT_FALSE(sequenceDate(QStringLiteral("Date : 31/02/26")).has_value());
    EXPECT_FALSE(sequenceDate(QStringLiteral("Date : xx/08/26")).has_value());

    const QString latitude = QStringLiteral("Latitude : 42°03.60000");
    const QString longitude = QStringLiteral("Longitude : 003°31.2000");
    const std::optional<ObserverPlace> northWest = sequencePlace(latitude, longitude, {true, false});
    ASSERT_TRUE(northWest.has_value());
    EXPECT_NEAR(northWest->latitude, 42.06, 1e-9);
    EXPECT_NEAR(northWest->longitude, -3.52, 1e-9);
    const std::optional<ObserverPlace> southEast = sequencePlace(latitude, longitude, {false, true});
    EXPECT_NEAR(southEast->latitude, -42.06, 1e-9);
    EXPECT_NEAR(southEast->longitude, 3.52, 1e-9);
    // The degree sign as read from a file in another encoding.
    EXPECT_TRUE(sequencePlace(QString::fromLatin1("Latitude : 42\xC2\xB0"
                                                  "03.60000"),
                              longitude, {})
                    .has_value());
    EXPECT_FALSE(sequencePlace(QStringLiteral("Latitude : 42°63.00000"), longitude, {}).has_value());
    EXPECT_FALSE(sequencePlace(QStringLiteral("Latitude : 95°00.00000"), longitude, {}).has_value());
}

TEST(SequenceContacts, MarksOnTheSequencesTimeAxis)
{
    const SequenceContacts c =
        contactsForSequence(QStringLiteral("Date : 12/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {true, false});
    ASSERT_EQ(c.problem, QString());
    EXPECT_EQ(c.kind, LocalEclipseKind::Total);
    ASSERT_EQ(c.marks.size(), 5u);
    const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2026, 8, 12)), {42.06, -3.52, 0});
    const QTime firstContact = local.first->ut.time();
    EXPECT_EQ(c.marks[0].label, QStringLiteral("C1"));
    EXPECT_NEAR(c.marks[0].seconds, firstContact.msecsSinceStartOfDay() / 1000.0, 0.001);
    const char* labels[] = {"C1", "C2", "Max", "C3", "C4"};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(c.marks[k].label, QString::fromLatin1(labels[k]));
        if (k > 0) {
            EXPECT_GT(c.marks[k].seconds, c.marks[k - 1].seconds);
        }
    }

    // Recorded from the evening before the eclipse's day: the contacts lie
    // past midnight on the sequence's axis. A partial eclipse has three.
    const SequenceContacts evening =
        contactsForSequence(QStringLiteral("Date : 01/09/35"), QStringLiteral("Latitude : 35°40.80000"),
                            QStringLiteral("Longitude : 139°41.4000"), {true, true});
    ASSERT_EQ(evening.problem, QString());
    EXPECT_EQ(evening.eclipseDate, QDate(2035, 9, 2));
    ASSERT_EQ(evening.marks.size(), 3u);
    EXPECT_LT(evening.marks[0].seconds, 86400);  // C1 at 23:45 on the 1st
    EXPECT_GT(evening.marks[2].seconds, 86400);

    const SequenceContacts none =
        contactsForSequence(QStringLiteral("Date : 15/01/15"), QStringLiteral("Latitude : 48°38.12345"),
                            QStringLiteral("Longitude : 002°17.1234"), {});
    EXPECT_EQ(none.problem, QStringLiteral("Aucune éclipse de Soleil connue le 15/01/2015."));
    EXPECT_TRUE(none.marks.empty());
    // The day after an eclipse seen in the afternoon: nothing to mark.
    const SequenceContacts dayAfter =
        contactsForSequence(QStringLiteral("Date : 13/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {true, false});
    EXPECT_TRUE(dayAfter.marks.empty());
    EXPECT_EQ(dayAfter.problem, QStringLiteral("Aucune éclipse de Soleil connue le 13/08/2026."));
    // The wrong hemispheres put the place where the shadow never goes.
    const SequenceContacts south =
        contactsForSequence(QStringLiteral("Date : 12/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {false, false});
    EXPECT_TRUE(south.marks.empty());
    EXPECT_FALSE(south.problem.isEmpty());
}
