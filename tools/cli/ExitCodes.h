#pragma once
// The exit codes of kavorn-cli, the same for every command, so that a field
// script can tell what went wrong without reading the messages.

namespace kavorn::cli {

enum ExitCode : int {
    Done = 0,                // the command did what was asked
    Refused = 1,             // the instrument or a file said no (the message names it)
    BadUsage = 2,            // an unknown command or option, a missing or wrong value
    NoInstrument = 3,        // no instrument answered on the ports probed
    TransferIncomplete = 4,  // the memory transfer stopped early; what arrived is kept
};

// The paragraph about exit codes shown by every --help.
inline const char* const ExitCodesHelp =
    "Codes de sortie :\n"
    "  0  terminé\n"
    "  1  le photomètre ou un fichier a refusé, ou la commande a été interrompue\n"
    "     (le message dit pourquoi)\n"
    "  2  erreur d'utilisation (commande, option ou valeur incorrecte)\n"
    "  3  aucun photomètre trouvé\n"
    "  4  transfert incomplet (le fichier partiel est conservé)";

}  // namespace kavorn::cli
