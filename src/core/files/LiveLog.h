#pragma once
// The live log: a CSV text file ("Date;Light", then one "stamp;light" line per
// reading, lines ended by CR LF) that readings are appended to while it is
// open.
//
// Writes are buffered by the file; the owner calls flush about once a second
// so that a crash loses at most a moment of readings. Every call that fails
// leaves the log closed and returns a French message saying what failed
// (what that means for the acquisition is the caller's to add); success
// returns an empty text.

#include "core/protocol/AcquisitionPacket.h"

#include <QFile>
#include "core/base/Result.h"

#include <QString>

namespace kavorn {

class LiveLog {
public:
    LiveLog() = default;
    LiveLog(const LiveLog&) = delete;
    LiveLog& operator=(const LiveLog&) = delete;
    ~LiveLog() { (void)close(); }  // nobody is left to tell

    // Opens `path` for appending (creating it when missing) and writes the
    // header line. A log that is still open is closed first; when that close
    // fails its message comes first, even if the new log opened.
    // The result fails when either did; isOpen() tells whether the new one is.
    Result<> open(const QString& path);
    // Appends one reading line when the log is open; does nothing otherwise.
    Result<> append(const AcquisitionReading& reading);
    // Pushes the buffered lines to the disk when the log is open.
    Result<> flush();
    // Flushes and closes the log when it is open, checking both; afterwards
    // it is closed in every case.
    Result<> close();

    bool isOpen() const { return m_open; }
    QString fileName() const { return m_fileName; }

private:
    void forget();
    Failure stopAfterWriteFailure();

    QFile m_file;
    QString m_fileName;
    bool m_open = false;
};

}  // namespace kavorn
