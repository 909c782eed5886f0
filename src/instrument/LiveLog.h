#pragma once
// The live log: a CSV text file ("Date;Light", then one "stamp;light" line per
// reading, lines ended by CR LF) that readings are appended to while it is
// open. The file, its name and its open flag live in the shared state, since
// the disconnection and the window's close also close it.
//
// Writes are buffered by the file; the owner calls FlushLiveLog about once a
// second so that a crash loses at most a moment of readings. Every function
// that fails leaves the log closed (LiveLogOpen false, LiveLogFileName empty)
// and returns a French message saying why; success returns an empty text.

#include "app/SharedState.h"
#include "instrument/AcquisitionPacket.h"

#include <QString>

namespace kavorn {

// Opens `path` for appending (creating it when missing) and writes the header
// line. A log that is still open is closed first.
QString OpenLiveLog(SharedState& state, const QString& path);

// Appends one reading line when the log is open; does nothing otherwise.
QString AppendLiveLogReading(SharedState& state, const AcquisitionReading& reading);

// Pushes the buffered lines to the disk when the log is open.
QString FlushLiveLog(SharedState& state);

// Flushes and closes the log when it is open; then LiveLogOpen is false and
// LiveLogFileName empty in every case.
QString CloseLiveLog(SharedState& state);

}  // namespace kavorn
