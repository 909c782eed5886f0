#include "core/files/LiveNotes.h"

#include "core/files/FileError.h"
#include "core/files/NotesFile.h"
#include "core/protocol/AcquisitionPacket.h"

#include <QFile>

#include <algorithm>

namespace kavorn {

int LiveNotes::sequenceOf(const QString& logPath)
{
    QFile log(logPath);
    if (logPath != m_countedLog || log.size() < m_countedBytes) {
        m_countedLog = logPath;
        m_countedBytes = 0;
        m_headings = 0;
    }
    if (log.open(QIODevice::ReadOnly) && log.seek(m_countedBytes)) {
        const QByteArray heading = liveLogHeaderLine().trimmed();
        // A last line without its line end is still being written: counted
        // next time, whole.
        for (QByteArray line = log.readLine(); line.endsWith('\n'); line = log.readLine()) {
            m_countedBytes += line.size();
            if (line.startsWith(heading))
                ++m_headings;
        }
    }
    return std::max(m_headings, 1);
}

Result<> LiveNotes::add(const QString& logPath, qint32 stamp, const QString& text)
{
    const QString notesPath = notesPathFor(logPath);
    // Notes already in the file are read again, unless some of ours are not
    // in it yet: those are written with this one.
    if (!m_keeper.unsaved() || m_keeper.path() != notesPath) {
        if (m_keeper.unsaved()) {
            if (const Result<> earlier = m_keeper.saveAgain(); !earlier)
                return earlier;
        }
        if (const Result<> opened = m_keeper.open(notesPath); !opened)
            return failure(opened.reason() + QStringLiteral(" Le repère n'y a pas été ajouté."));
    }
    return m_keeper.add(RecordingNote{sequenceOf(logPath), stamp, std::nullopt, false, text});
}

}  // namespace kavorn
