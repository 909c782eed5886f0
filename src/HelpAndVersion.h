#pragma once
// "kavorn --help" and "kavorn --version": answered on the standard output
// before any application object or window exists, so they work on a machine
// without a display (a package check, a terminal over ssh).

#include <QString>

#include <optional>

namespace kavorn {

// The text of "kavorn --help".
QString windowProgramHelp();

// When the arguments ask for the help or the version, prints it and returns
// the exit code; otherwise returns nothing and prints nothing. Other
// arguments are left to the rest of the program (Qt's own -platform, -style…).
std::optional<int> answerHelpOrVersion(int argc, char** argv);

}  // namespace kavorn
