#pragma once
// The solar eclipses the program knows: one set of polynomial Besselian
// elements per eclipse, read from a CSV table. The program carries its own
// table (":/eclipses/besselian.csv"); a new eclipse is one more line of it.
//
// The table's first non-comment line names the columns; lines beginning with
// "#" and blank lines are skipped. Columns may come in any order and unknown
// ones are ignored, so a table with more columns still reads. A polynomial
// coefficient left empty or absent is 0.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

class QByteArray;

namespace kavorn {

// How the Moon's shadow meets the Earth somewhere, as the canon classes it.
enum class EclipseType { Total, Annular, Hybrid, Partial };

struct BesselianElements {
    QDate date;  // UT date of greatest eclipse
    EclipseType type = EclipseType::Partial;
    double t0 = 0;      // reference instant, hours of dynamical time on Date
    double deltaT = 0;  // dynamical time minus UT, seconds
    // Coefficients of a0 + a1 t + a2 t^2 + a3 t^3, t in hours from T0.
    std::array<double, 4> x{};  // Earth radii
    std::array<double, 4> y{};
    std::array<double, 4> d{};   // declination of the shadow axis, degrees
    std::array<double, 4> mu{};  // its ephemeris hour angle, degrees
    std::array<double, 4> l1{};  // radius of the penumbra on the fundamental plane
    std::array<double, 4> l2{};  // radius of the umbra (negative: total)
    double tanF1 = 0;            // half-angles of the two cones
    double tanF2 = 0;
    // The published figures for greatest eclipse, when the table gives them.
    double gamma = 0;
    double magnitude = 0;
    QTime greatestUt;
    QString source;
};

struct EclipseTable {
    QList<BesselianElements> eclipses;  // in date order
    QString problem;                    // French sentence when the table is unreadable; empty otherwise
};

// Reads a table. A line that cannot be read stops the reading: the result
// then has no eclipse and says which line and which column.
EclipseTable parseEclipseTable(const QByteArray& text);

// The table the program carries, read once.
const QList<BesselianElements>& knownEclipses();

// The eclipse whose greatest eclipse falls on `date` (UT), if known.
std::optional<BesselianElements> eclipseOn(const QDate& date);
// The first known eclipse on or after `date`, if any.
std::optional<BesselianElements> nextEclipse(const QDate& date);

// "totale", "annulaire", "hybride", "partielle".
QString eclipseTypeText(EclipseType type);

// A polynomial of the elements at t hours from T0, and its rate per hour.
double evaluate(const std::array<double, 4>& a, double t);
double rateOf(const std::array<double, 4>& a, double t);

}  // namespace kavorn
