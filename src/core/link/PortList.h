#pragma once
// The serial ports the application probes for the instrument: the system's
// own ports, then the device paths named in KAVORN_EXTRA_PORTS (how a
// simulated instrument on a pseudo-terminal is found). Tests set
// KAVORN_NO_SYSTEM_PORTS=1 so they never touch the machine's real ports.

#include <QString>
#include <QStringList>

namespace kavorn {

// Splits the comma-separated port list: a trailing comma gives a last, empty
// name; an empty text gives no name.
QStringList listSerialPorts(const QString& text);

// `names` with `first` moved to the front when it is among them; the other
// names keep their order.
QStringList portsInProbeOrder(QStringList names, const QString& first);

// The system's serial port names followed by the extra device paths, as one
// comma-separated text.
QString serialPortNames();

// The extra device paths of KAVORN_EXTRA_PORTS, split on the platform's
// path-list separator (":" on Linux, ";" on Windows); empty entries dropped.
QStringList extraPortPaths();

}  // namespace kavorn
