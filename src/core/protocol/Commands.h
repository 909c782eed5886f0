#pragma once
// The fixed commands the application sends to the instrument. Each is ASCII,
// begins with "$" and ends with CR LF. The configuration command, which
// carries fields, is built by the instrument configuration code.

#include <QByteArray>

namespace kavorn::cmd {

inline const QByteArray Greeting("$#\r\n");
inline const QByteArray ConfigurationRequest("$C?\r\n");
inline const QByteArray CommandedReading("$A\r\n");
inline const QByteArray ContinuousStream("$Z\r\n");
inline const QByteArray TransferMemory("$T\r\n");
inline const QByteArray EraseMemory("$E\r\n");
inline const QByteArray Quit("$Q\r\n");

}  // namespace kavorn::cmd
