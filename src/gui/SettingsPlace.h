#pragma once
// Where the program keeps its settings (last folders, last port, the
// viewer's place and hemispheres): the window and "kavorn --plot" read the
// same ones.

#include <QCoreApplication>
#include <QString>

namespace kavorn {

inline void nameSettingsPlace()
{
    QCoreApplication::setOrganizationName(QStringLiteral("KAVORN"));
    QCoreApplication::setApplicationName(QStringLiteral("kavorn"));
}

}  // namespace kavorn
