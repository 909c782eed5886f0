#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs) in French,
// like the rest of the application, whatever the user's language.

class QCoreApplication;

namespace kavorn {

// Installs Qt's French translation in `app`. False when it cannot be found
// (Qt's texts then stay in English).
bool installFrenchTranslations(QCoreApplication& app);

}  // namespace kavorn
