#pragma once
// Writes a test's input file whole; a fixture that cannot be written stops
// the test program, since nothing after it would mean anything. Reads a
// file a test wrote or made the program write.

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

// A file's bytes, or "<missing>" when it cannot be read (so that a
// comparison shows why it failed).
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace kavorn::test
