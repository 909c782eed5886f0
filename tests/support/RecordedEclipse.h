#pragma once
// Recorded eclipses made up for the tests of the analysis: what the
// instrument would have written at a place, 100 readings a second, with a
// known clock offset, baseline and noise. The light is computed here apart
// from the program's own formula (rings around the Sun's centre): the Sun's
// limb-darkened disc is cut into thin horizontal strips, the light of each
// strip behind the Moon is integrated along it, and the strips are summed.
// Only the geometry (the radii of the two discs and the distance of their
// centres, checked against published contacts elsewhere) is the program's.

#include "core/eclipse/LocalCircumstances.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace kavorn::test {

// A cloud (or a hand, a shaken sensor) passing in front of the Sun: from
// `start` (true UT, seconds since the day's midnight) for `length` seconds,
// taking away `loss` of the light at its thickest. Its edges are soft: the
// loss grows and fades over `edge` seconds (at most a quarter of its length)
// along half a cosine, and inside it the loss wavers by a fifth of itself
// over `ripple` seconds, as a real cloud's does.
struct Cloud {
    double start = 0;
    double length = 60;
    double loss = 0.5;
    double edge = 10;
    double ripple = 23;

    // Share of the light let through at true UT `seconds`.
    double transmissionAt(double seconds) const;
};

struct EclipseRecording {
    QDate day;               // the sequence's day (UT)
    double latitude = 0;     // degrees, north positive
    double longitude = 0;    // degrees, east positive
    double fromSeconds = 0;  // true UT span recorded, seconds since the day's midnight
    double toSeconds = 0;
    double clockOffset = 0;   // recorded stamp minus true time, seconds
    double level = 1e6;       // light of the uneclipsed Sun above the atmosphere
    double slopePerHour = 0;  // drift of that light, share of it per hour
    double extinction = 0;    // magnitudes per airmass; 0: no atmosphere
    double floor = 0.003;     // light left behind the Moon, share of the level
    double noise = 0.01;      // standard deviation, share of the light read
    double limbDarkening = 0.70;
    unsigned seed = 1;
    std::vector<Cloud> clouds;  // multiplied into the light, noise and all
};

struct RecordedSequence {
    QString dateLine, latitudeLine, longitudeLine;
    std::vector<qint32> stamps;  // hundredths of a second since midnight
    std::vector<qint32> lights;
};

RecordedSequence recordEclipse(const EclipseRecording& recording);

// The share of the Sun's light a Moon of radius `moonRadius` (Sun's radius
// 1) leaves at `distance` of the Sun's centre, summed over the strips.
double stripSunlight(double moonRadius, double distance, double limbDarkening);

// A converted file holding the sequence (its "Time : " line from the first stamp).
QByteArray convertedFile(const RecordedSequence& sequence);

// One measure line of a converted file: stamp and light on seven digits, CR LF.
QByteArray convertedMeasureLine(qint32 stamp, qint32 light);

// The total eclipse of 8 April 2024 seen from Erie (Pennsylvania), the Sun
// near 50 degrees up: the place, what it sees (to choose the span recorded)
// and recordings made there.
struct ErieEclipse {
    static constexpr double Latitude = 42.129072, Longitude = -80.085281;
    static QDate day() { return QDate(2024, 4, 8); }

    ErieEclipse();
    LocalCircumstances local;

    // Seconds since the eclipse day's midnight (UT) of an instant.
    static double seconds(const QDateTime& ut);
    static double seconds(const ContactInstant& contact) { return seconds(contact.ut); }

    // Recorded from `fromSeconds` to `toSeconds` of the day (true UT), the
    // instrument's clock `clockOffset` seconds late.
    static EclipseRecording recording(double fromSeconds, double toSeconds, double clockOffset);
};

// The total eclipse of 8 April 2024 seen from Kingston (Ontario), west of
// Greenwich: recorded from ten minutes before the first contact to ten
// minutes after the last, the light drifting down 2 % an hour, the clock
// 5 s late, 1 % noise, under one of four skies.
enum class KingstonSky {
    Clear,
    LongCloud,   // 4 minutes, 65 % of the light lost, from 17 minutes before C2
    ShortCloud,  // 1.5 minutes, 50 % lost, from 8 minutes before C2
    Cumulus,     // five of 35 to 55 s, 30 to 70 % lost, over both partial phases
};

struct KingstonEclipse {
    static constexpr double Latitude = 44.2257, Longitude = -76.4815;
    static constexpr double ClockOffset = 5.0;
    static QDate day() { return QDate(2024, 4, 8); }

    KingstonEclipse();
    LocalCircumstances local;

    std::vector<Cloud> clouds(KingstonSky sky) const;
    EclipseRecording recording(KingstonSky sky) const;
};

// A converted file of two sequences: the recording, then 30 seconds of the
// same place and hours on `otherDay`, a day without eclipse.
QByteArray convertedWithDayWithoutEclipse(const EclipseRecording& recording, const QDate& otherDay);

}  // namespace kavorn::test
