#include "gui/FrenchTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kavorn {

bool installFrenchTranslations(QCoreApplication& app)
{
    // Qt's translations folder, then a "translations" folder beside the
    // program (where a package for Windows puts them).
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_fr"), folder) && QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    qWarning("kavorn: Qt's French translation (qtbase_fr.qm) was not found; Qt's dialogs stay in English");
    return false;
}

}  // namespace kavorn
