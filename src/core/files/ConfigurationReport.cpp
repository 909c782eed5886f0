/*
 * Names, builds and writes the configuration report, as three independent steps that the caller
 * chains: the name and the bytes are computed without touching the disk, and only writeReportFile
 * can fail.
 */
#include "core/files/ConfigurationReport.h"

#include "core/base/Text.h"
#include "core/files/FileError.h"
#include "core/protocol/InstrumentCaption.h"

#include <QDir>
#include <QSaveFile>

namespace kavorn {

QString configurationReportFileName(qint32 instrumentNumber)
{
    return QStringLiteral("KAVORN") + zeroPad(QString::number(instrumentNumber), 3) + QStringLiteral("_CONF.txt");
}

QByteArray configurationReportContent(const ConfigurationReportTexts& texts)
{
    const QString lines[] = {
        instrumentCaption(texts.instrumentNumber),
        QStringLiteral("---------------------------"),
        texts.remaining,
        QStringLiteral("Nombre d'enregistrements mémoire : ") + texts.recordCount,
        QStringLiteral("Jour des mesures : ") + texts.day,
        QStringLiteral("Heure de début des mesures : ") + texts.start,
        QStringLiteral("Durée des mesures : ") + texts.duration,
        texts.end,
    };
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        // Written out by hand, the last line included, because the file is opened without text
        // mode and nothing translates line ends.
        out += "\r\n";
    }
    return out;
}

Result<> writeReportFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    // A directory that forbids new files may still let an existing report be rewritten.
    file.setDirectWriteFallback(true);
    bool ok = file.open(QIODevice::WriteOnly);
    // The last bytes leave the buffer on the flush: a full disk shows there.
    if (ok)
        ok = file.write(content) == content.size() && file.flush();
    // Until the commit, the new content normally sits in a temporary file and an earlier report
    // keeps its content; without the commit it would be dropped.
    if (ok)
        ok = file.commit();
    if (ok)
        return {};
    // Read before cancelWriting(), which can replace the file's error with its own.
    const QString reason = frenchFileReason(file);
    file.cancelWriting();
    return failure(QStringLiteral("Le rapport de configuration « %1 » n'a pas pu être écrit : %2")
                       .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(path)), reason));
}

}  // namespace kavorn
