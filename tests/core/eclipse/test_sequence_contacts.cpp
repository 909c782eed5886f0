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
    using Kind = ContactMark::Kind;
    const Result<SequenceContacts> c =
        contactsForSequence(QStringLiteral("Date : 12/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {true, false});
    ASSERT_TRUE(c.ok()) << c.reason().toStdString();
    EXPECT_EQ(c->kind, LocalEclipseKind::Total);
    ASSERT_EQ(c->marks.size(), 5u);
    const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2026, 8, 12)), {42.06, -3.52, 0});
    const QTime firstContact = local.first->ut.time();
    EXPECT_EQ(c->marks[0].label, QStringLiteral("C1"));
    EXPECT_NEAR(c->marks[0].seconds, firstContact.msecsSinceStartOfDay() / 1000.0, 0.001);
    const struct {
        Kind kind;
        const char* label;
    } expected[] = {{Kind::C1, "C1"}, {Kind::C2, "C2"}, {Kind::Max, "Max"}, {Kind::C3, "C3"}, {Kind::C4, "C4"}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(c->marks[k].kind, expected[k].kind) << k;
        EXPECT_EQ(c->marks[k].label, QString::fromLatin1(expected[k].label));
        EXPECT_EQ(c->find(expected[k].kind), &c->marks[k]) << k;
        if (k > 0) {
            EXPECT_GT(c->marks[k].seconds, c->marks[k - 1].seconds);
        }
    }
    ASSERT_NE(c->find(Kind::Max), nullptr);
    EXPECT_NEAR(c->find(Kind::Max)->seconds, local.greatest.ut.time().msecsSinceStartOfDay() / 1000.0, 0.001);

    // Recorded from the evening before the eclipse's day: the contacts lie
    // past midnight on the sequence's axis. A partial eclipse has three:
    // neither C2 nor C3.
    const Result<SequenceContacts> evening =
        contactsForSequence(QStringLiteral("Date : 01/09/35"), QStringLiteral("Latitude : 35°40.80000"),
                            QStringLiteral("Longitude : 139°41.4000"), {true, true});
    ASSERT_TRUE(evening.ok()) << evening.reason().toStdString();
    EXPECT_EQ(evening->eclipseDate, QDate(2035, 9, 2));
    ASSERT_EQ(evening->marks.size(), 3u);
    EXPECT_LT(evening->marks[0].seconds, 86400);  // C1 at 23:45 on the 1st
    EXPECT_GT(evening->marks[2].seconds, 86400);
    EXPECT_EQ(evening->marks[0].kind, Kind::C1);
    EXPECT_EQ(evening->marks[1].kind, Kind::Max);
    EXPECT_EQ(evening->marks[1].label, QStringLiteral("Max"));
    EXPECT_EQ(evening->marks[2].kind, Kind::C4);
    EXPECT_EQ(evening->find(Kind::C2), nullptr);
    EXPECT_EQ(evening->find(Kind::C3), nullptr);

    const Result<SequenceContacts> none =
        contactsForSequence(QStringLiteral("Date : 15/01/15"), QStringLiteral("Latitude : 48°38.12345"),
                            QStringLiteral("Longitude : 002°17.1234"), {});
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.reason(), QStringLiteral("Aucune éclipse de Soleil connue le 15/01/2015."));
    // The day after an eclipse seen in the afternoon: nothing to mark.
    const Result<SequenceContacts> dayAfter =
        contactsForSequence(QStringLiteral("Date : 13/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {true, false});
    EXPECT_FALSE(dayAfter.ok());
    EXPECT_EQ(dayAfter.reason(), QStringLiteral("Aucune éclipse de Soleil connue le 13/08/2026."));
    // The wrong hemispheres put the place where the shadow never goes.
    const Result<SequenceContacts> south =
        contactsForSequence(QStringLiteral("Date : 12/08/26"), QStringLiteral("Latitude : 42°03.60000"),
                            QStringLiteral("Longitude : 003°31.2000"), {false, false});
    EXPECT_FALSE(south.ok());
    EXPECT_FALSE(south.reason().isEmpty());
}
