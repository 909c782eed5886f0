// The eclipse table and the circumstances computed from it, against the
// published figures: the canon's greatest eclipse of every eclipse of the
// table, the point of greatest eclipse of 2 August 2027, and the US Naval
// Observatory's local circumstances at four places.

#include "core/eclipse/LocalCircumstances.h"

#include <gtest/gtest.h>

#include <QTime>

#include <cmath>
#include <numbers>

using namespace kavorn;

namespace {

BesselianElements eclipse(int year, int month, int day)
{
    const std::optional<BesselianElements> e = eclipseOn(QDate(year, month, day));
    EXPECT_TRUE(e.has_value()) << year << "-" << month << "-" << day;
    return e.value_or(BesselianElements{});
}

// Seconds between a computed instant and a published "hh:mm:ss.s" on the same day.
double secondsFrom(const ContactInstant& computed, const QDate& day, const char* published)
{
    const QTime time = QTime::fromString(QString::fromLatin1(published), QStringLiteral("HH:mm:ss.z"));
    EXPECT_TRUE(time.isValid()) << published;
    return QDateTime(day, time, Qt::UTC).msecsTo(computed.ut) / 1000.0;
}

}  // namespace

TEST(EclipseTable, ReadsCommentedTableWithMissingTermsAndExtraColumns)
{
    const QByteArray text =
        "# origin of the figures\n"
        "\n"
        "date,type,t0,dT,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2,remark\n"
        "2030-01-02,A,6,77.5,0.1,0.5,-0.2,0.2,-22.9,270.5,15.0,0.56,0.01,0.0047,0.0046,new\n"
        "# a later line\n"
        "2029-05-04,P,10,77,1.1,0.4,0.3,0.1,16,330,15,0.54,-0.01,0.0046,0.0046,\n";
    const EclipseTable table = parseEclipseTable(text);
    ASSERT_EQ(table.problem, QString());
    ASSERT_EQ(table.eclipses.size(), 2);
    // In date order, whatever the file's order.
    const BesselianElements& e = table.eclipses.at(1);
    EXPECT_EQ(e.date, QDate(2030, 1, 2));
    EXPECT_EQ(e.type, EclipseType::Annular);
    EXPECT_EQ(e.deltaT, 77.5);
    EXPECT_EQ(e.x, (std::array<double, 4>{0.1, 0.5, 0, 0}));
    EXPECT_EQ(e.mu, (std::array<double, 4>{270.5, 15.0, 0, 0}));
    EXPECT_FALSE(e.greatestUt.isValid());
    EXPECT_EQ(table.eclipses.at(0).type, EclipseType::Partial);
}

TEST(EclipseTable, RefusesUnreadableTablesAndSaysWhere)
{
    const struct {
        QByteArray text;
        QString problem;
    } cases[] = {
        {"date,type,t0,dT,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2\n"
         "2030-01-02,A,6,77.5,0.1,0.5,-0.2,zero,-22.9,270.5,15.0,0.56,0.01,0.0047,0.0046\n",
         QStringLiteral("Table des éclipses, ligne 2 : la colonne « y1 » ne se lit pas (« zero »).")},
        {"# comment\ndate,type,t0,dT,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2\n"
         "2030-02-30,A,6,77.5,0.1,0.5,-0.2,0.2,-22.9,270.5,15.0,0.56,0.01,0.0047,0.0046\n",
         QStringLiteral("Table des éclipses, ligne 3 : la colonne « date » ne se lit pas (« 2030-02-30 »).")},
        {"date,type,t0,dT,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2\n"
         "2030-01-02,X,6,77.5,0.1,0.5,-0.2,0.2,-22.9,270.5,15.0,0.56,0.01,0.0047,0.0046\n",
         QStringLiteral("Table des éclipses, ligne 2 : la colonne « type » ne se lit pas (« X »).")},
        {"date,type,t0,dT,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2\n"
         "2030-01-02,A,6,77.5,0.1,0.5,-0.2,0.2,-22.9,270.5,15.0,0.56,0.01,0.0047\n",
         QStringLiteral("Table des éclipses, ligne 2 : la colonne « tanf2 » est vide.")},
        {"date,type,t0,x0,x1,y0,y1,d0,mu0,mu1,l10,l20,tanf1,tanf2\n",
         QStringLiteral("Table des éclipses : il manque la colonne « dT ».")},
        {"# only comments\n", QStringLiteral("Table des éclipses : aucune ligne de titres.")},
    };
    for (const auto& c : cases) {
        const EclipseTable table = parseEclipseTable(c.text);
        EXPECT_EQ(table.problem.toStdString(), c.problem.toStdString()) << c.text.constData();
        EXPECT_TRUE(table.eclipses.isEmpty());
    }
}

TEST(EclipseTable, CarriedTableReadsWholeAndFindsEclipsesByDay)
{
    const QList<BesselianElements>& all = knownEclipses();
    // Every solar eclipse of the published canon from the one of 20 March
    // 2015 over Europe to the one of 2 September 2035.
    ASSERT_EQ(all.size(), 46);
    EXPECT_EQ(all.first().date, QDate(2015, 3, 20));
    EXPECT_EQ(all.first().type, EclipseType::Total);
    EXPECT_EQ(all.last().date, QDate(2035, 9, 2));
    EXPECT_EQ(eclipseOn(QDate(2016, 9, 1))->type, EclipseType::Annular);
    EXPECT_EQ(eclipseOn(QDate(2023, 4, 20))->type, EclipseType::Hybrid);
    EXPECT_EQ(nextEclipse(QDate(2015, 1, 1))->date, QDate(2015, 3, 20));
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all.at(i - 1).date, all.at(i).date);
    EXPECT_EQ(eclipseOn(QDate(2026, 8, 12))->type, EclipseType::Total);
    EXPECT_EQ(eclipseOn(QDate(2031, 11, 14))->type, EclipseType::Hybrid);
    EXPECT_FALSE(eclipseOn(QDate(2026, 8, 13)).has_value());
    EXPECT_EQ(nextEclipse(QDate(2026, 3, 1))->date, QDate(2026, 8, 12));
    EXPECT_EQ(nextEclipse(QDate(2026, 8, 12))->date, QDate(2026, 8, 12));
}

// Every eclipse of the table against its own published greatest eclipse:
// gamma, the instant (given to the second), and the magnitude at the point of
// greatest eclipse (Moon over Sun diameters where the axis meets the Earth,
// the covered fraction at the Earth's edge otherwise).
TEST(GreatestEclipse, MatchesPublishedFiguresOfEveryTableLine)
{
    for (const BesselianElements& e : knownEclipses()) {
        SCOPED_TRACE(e.date.toString(Qt::ISODate).toStdString());
        const GreatestEclipse greatest = computeGreatestEclipse(e);
        EXPECT_NEAR(greatest.gamma, e.gamma, 0.00006);
        EXPECT_LT(std::abs(QDateTime(e.date, e.greatestUt, Qt::UTC).msecsTo(greatest.ut)), 1000);
        EXPECT_EQ(greatest.axisMeetsEarth, e.type != EclipseType::Partial);

        const LocalCircumstances local = computeLocalCircumstances(e, greatest.place);
        EXPECT_LT(std::abs(local.greatest.ut.msecsTo(greatest.ut)), 1000);
        const double magnitude = greatest.axisMeetsEarth ? local.moonSunRatio : local.magnitude;
        EXPECT_NEAR(magnitude, e.magnitude, 0.00015);
        if (greatest.axisMeetsEarth) {
            EXPECT_NE(local.kind, LocalEclipseKind::Partial);
        } else {
            EXPECT_NEAR(local.greatest.sunAltitude, 0, 0.2);  // the Earth's edge
        }
    }
}

TEST(LocalCircumstances, PointOfGreatestEclipseOf2August2027)
{
    const BesselianElements e = eclipse(2027, 8, 2);
    const LocalCircumstances local = computeLocalCircumstances(e, {25.5, 33.2, 0});
    ASSERT_EQ(local.kind, LocalEclipseKind::Total);
    EXPECT_NEAR(secondsFrom(local.greatest, e.date, "10:06:34.0"), 0.5, 1.0);
    EXPECT_NEAR(local.greatest.sunAltitude, 81.7, 0.06);
    EXPECT_NEAR(local.centralDuration, 6 * 60 + 23, 1.0);
    EXPECT_DOUBLE_EQ(local.obscuration, 1.0);
    EXPECT_TRUE(local.visible);
    // The contacts in order.
    EXPECT_LT(local.first->ut, local.second->ut);
    EXPECT_LT(local.second->ut, local.greatest.ut);
    EXPECT_LT(local.greatest.ut, local.third->ut);
    EXPECT_LT(local.third->ut, local.last->ut);
}

// The Naval Observatory's figures, with the ΔT it used; a blank contact is
// one it does not give (the Covarrubias last contact falls after sunset).
TEST(LocalCircumstances, PublishedPlaces)
{
    const struct {
        const char* name;
        QDate day;
        ObserverPlace place;
        const char* contacts[5];  // C1, C2, max, C3, C4; nullptr when not given
        double magnitude;
        std::optional<double> deltaT;
        double tolerance;  // seconds
        LocalEclipseKind kind;
    } places[] = {
        {"Erie PA",
         {2024, 4, 8},
         {42.129072, -80.085281, 15},
         {"18:02:21.6", "19:16:17.2", "19:18:08.5", "19:20:01.5", "20:30:45.1"},
         1.020,
         72.8,
         1.5,
         LocalEclipseKind::Total},
        {"Gulf Shores AL",
         {2017, 8, 21},
         {30.26, -87.69, 0},
         {"17:02:33.5", nullptr, "18:34:44.6", nullptr, "20:01:35.1"},
         0.838,
         69.4,
         1.5,
         LocalEclipseKind::Partial},
        {"Covarrubias",
         {2026, 8, 12},
         {42.06, -3.52, 894},
         {"17:33:50.0", "18:28:45.6", "18:29:38.1", "18:30:32.4", nullptr},
         1.016,
         74.0,
         1.5,
         LocalEclipseKind::Total},
        // No ΔT published: the table's own, hence a looser tolerance.
        {"Albuquerque NM",
         {2023, 10, 14},
         {35.1917, -106.5989, 1510},
         {nullptr, "16:34:28.1", "16:36:51.6", "16:39:17.1", nullptr},
         0.973,
         std::nullopt,
         3.0,
         LocalEclipseKind::Annular},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        const LocalCircumstances local =
            computeLocalCircumstances(eclipse(p.day.year(), p.day.month(), p.day.day()), p.place, p.deltaT);
        ASSERT_EQ(local.kind, p.kind);
        EXPECT_NEAR(local.magnitude, p.magnitude, 0.0006);
        const std::optional<ContactInstant> computed[5] = {local.first, local.second, local.greatest, local.third,
                                                           local.last};
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const bool central = k == 1 || k == 3;
            EXPECT_EQ(computed[k].has_value(), !central || p.kind != LocalEclipseKind::Partial);
            if (p.contacts[k] != nullptr && computed[k]) {
                EXPECT_NEAR(secondsFrom(*computed[k], p.day, p.contacts[k]), 0, p.tolerance);
            }
        }
        EXPECT_TRUE(local.visible);
    }
}

TEST(LocalCircumstances, PartialOnlyPlaceHasNoCentralPhase)
{
    const LocalCircumstances local = computeLocalCircumstances(eclipse(2017, 8, 21), {30.26, -87.69, 0});
    EXPECT_EQ(local.kind, LocalEclipseKind::Partial);
    EXPECT_FALSE(local.second.has_value());
    EXPECT_FALSE(local.third.has_value());
    EXPECT_EQ(local.centralDuration, 0);
    EXPECT_GT(local.obscuration, 0.7);
    EXPECT_LT(local.obscuration, local.magnitude);
}

TEST(LocalCircumstances, PlaceOutsideThePenumbraSeesNothing)
{
    // Buenos Aires in daylight on 8 April 2024, far south of the shadow.
    const LocalCircumstances local = computeLocalCircumstances(eclipse(2024, 4, 8), {-34.6, -58.4, 25});
    EXPECT_EQ(local.kind, LocalEclipseKind::None);
    EXPECT_FALSE(local.happens());
    EXPECT_FALSE(local.first.has_value());
    EXPECT_FALSE(local.last.has_value());
    EXPECT_LT(local.magnitude, 0);
    EXPECT_EQ(local.obscuration, 0);
    EXPECT_FALSE(local.visible);
    EXPECT_GT(local.greatest.sunAltitude, 0);  // the Sun is up, the shadow is elsewhere
}

TEST(LocalCircumstances, SunBelowTheHorizonAtSomeOrAllContacts)
{
    // Boston, 29 March 2025: the eclipse begins before sunrise.
    const LocalCircumstances boston = computeLocalCircumstances(eclipse(2025, 3, 29), {42.36, -71.06, 10});
    ASSERT_EQ(boston.kind, LocalEclipseKind::Partial);
    EXPECT_LT(boston.first->sunAltitude, 0);
    EXPECT_GT(boston.last->sunAltitude, 0);
    EXPECT_TRUE(boston.visible);
    // Denver the same morning: the shadow passes while it is night there.
    const LocalCircumstances denver = computeLocalCircumstances(eclipse(2025, 3, 29), {39.7, -105.0, 1600});
    ASSERT_EQ(denver.kind, LocalEclipseKind::Partial);
    EXPECT_LT(denver.first->sunAltitude, 0);
    EXPECT_LT(denver.greatest.sunAltitude, 0);
    EXPECT_LT(denver.last->sunAltitude, 0);
    EXPECT_FALSE(denver.visible);
    // Covarrubias, 12 August 2026: the Sun sets before the last contact.
    const LocalCircumstances covarrubias = computeLocalCircumstances(eclipse(2026, 8, 12), {42.06, -3.52, 894});
    EXPECT_GT(covarrubias.third->sunAltitude, 0);
    EXPECT_LT(covarrubias.last->sunAltitude, 0);
    EXPECT_TRUE(covarrubias.visible);
}

TEST(LocalCircumstances, HeightMovesTheContacts)
{
    // A mountain top meets the shadow's edge earlier than sea level below it.
    const BesselianElements e = eclipse(2026, 8, 12);
    const LocalCircumstances sea = computeLocalCircumstances(e, {42.06, -3.52, 0});
    const LocalCircumstances high = computeLocalCircumstances(e, {42.06, -3.52, 3000});
    const qint64 shift = std::abs(sea.second->ut.msecsTo(high.second->ut));
    EXPECT_GT(shift, 100);
    EXPECT_LT(shift, 20000);
}

TEST(SunAreaCovered, DiscOverlapCases)
{
    const struct {
        double magnitude, ratio, covered;
    } cases[] = {
        {0.0, 1.0, 0.0},   // discs touching
        {-0.2, 1.0, 0.0},  // apart
        {0.5, 1.0,
         2.0 / 3.0 - std::sqrt(3.0) / (2 * std::numbers::pi)},  // equal discs, each centre on the other's edge
        {0.975, 0.95, 0.95 * 0.95},                             // annular, Moon centred
        {0.95, 0.95, 0.95 * 0.95},                              // annular, Moon inside touching the edge
        {1.02, 1.04, 1.0},                                      // total
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sunAreaCovered(c.magnitude, c.ratio), c.covered, 1e-9) << c.magnitude << " " << c.ratio;
}
