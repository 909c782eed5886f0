#pragma once
// Writes a test's input file whole; a fixture that cannot be written stops
// the test program, since nothing after it would mean anything.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace kavorn::test {

inline QString writeFixture(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

}  // namespace kavorn::test
