#pragma once
// A named pipe (FIFO) for tests of programs that are handed one instead of a
// file. POSIX only.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace kavorn::test {

inline bool makeNamedPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace kavorn::test
