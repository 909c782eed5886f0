#pragma once
// Object names of the session's own objects: its timers and its line. The
// windows and the tests find them by these names (the windows' controls have
// theirs in gui/ObjectNames.h).

namespace kavorn::names {

// The session.
inline constexpr char SerialLink[] = "SerialLink";
inline constexpr char ProbeTimer[] = "Timer_Connexion";
inline constexpr char EraseTimer[] = "Timer_Memoire";

// The thread that reads the line.
inline constexpr char SerialLinkReader[] = "SerialLinkReader";

// A memory transfer.
inline constexpr char EndOfTransferTimer[] = "Timer_FinTransfert";
inline constexpr char StallTimer[] = "Timer_Blocage";

}  // namespace kavorn::names
