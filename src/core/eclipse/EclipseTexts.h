#pragma once
// How the eclipse's figures are written for the user, the same in the window
// and on the command line, and how a place's coordinates are read.

#include "core/eclipse/LocalCircumstances.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace kavorn {

// "17:33:49.5 TU", followed by " le 01/09/2035" when the instant falls on
// another UT day than `eclipseDay`.
QString contactTimeText(const ContactInstant& contact, const QDate& eclipseDay);
// "18.2°", or "-1.4° (sous l'horizon)".
QString sunAltitudeText(double degrees);
// "42°03.60' N": degrees and decimal minutes with the hemisphere's letter,
// `positive` for values of 0 and above.
QString degreesMinutesText(double degrees, QChar positive, QChar negative);

// Reads an angle written "42.06", "-3.52", "42,06", "42 03.6", "42°03.6'" or
// "42°03'36\"", with an optional hemisphere letter before or after it:
// `positive` (N or E), or `negative` (S, or W, also written O). A sign and a
// negative letter together are refused, as is anything else. No range check.
std::optional<double> parseAngle(const QString& text, QChar positive, QChar negative);

}  // namespace kavorn
