/*
 * Builds the comma-separated list of ports to offer, takes such a list apart and puts a preferred
 * name first. serialPortNames() joins the system's names and those of extraPortPaths();
 * listSerialPorts() splits such a text again.
 */
#include "core/link/PortList.h"

#include <QDir>
#include <QSerialPortInfo>

namespace kavorn {

QStringList listSerialPorts(const QString& text)
{
    QStringList names;
    if (text.isEmpty())
        return names;
    QString rest = text;
    // "a,,b" gives "a", "" and "b": empty names keep their place.
    for (;;) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            names.append(rest);
            break;
        }
        names.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    return names;
}

QStringList portsInProbeOrder(QStringList names, const QString& first)
{
    const qsizetype at = first.isEmpty() ? -1 : names.indexOf(first);
    // Neither -1 (absent or empty) nor 0 (already first) needs a move.
    if (at > 0)
        names.move(at, 0);
    return names;
}

QStringList extraPortPaths()
{
    const QString value = qEnvironmentVariable("KAVORN_EXTRA_PORTS");
    QStringList paths;
    for (const QString& path : value.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // A comma would split the name in the port list.
        if (!path.contains(QLatin1Char(',')))
            paths.append(path);
    }
    return paths;
}

QString serialPortNames()
{
    QStringList names;
    // Unset or not a number reads as 0, so the system's ports are listed.
    if (qEnvironmentVariableIntValue("KAVORN_NO_SYSTEM_PORTS") == 0) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            names.append(info.portName());
    }
    names.append(extraPortPaths());
    return names.join(QLatin1Char(','));
}

}  // namespace kavorn
