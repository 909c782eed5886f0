/*
 * Looks up a failure in two constant tables, one keyed by errno value and one by Qt's English
 * texts, and builds the French wording from the match. A Qt file error arrives as an error kind
 * plus a text, so it is recognised by comparing texts; a std::error_code is recognised by its
 * number first and falls back to the text path. When neither table matches, the QFileDevice error
 * kind supplies a general clause. The resulting clause is then set into a sentence chosen by the
 * action that failed. Apart from the tables nothing is kept between calls.
 */
#include "core/files/FileError.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <utility>

namespace kavorn {

namespace {

// Each French text is a UTF-8 clause that starts in lower case and has no final stop, because it
// is placed after a colon, or within brackets, in a longer sentence.
struct SystemReason {
    int code;  // errno value
    const char* french;
};

// The system errors a file operation meets, in French. Qt words them with
// the C library's text, except four it spells out itself (below).
const SystemReason SystemReasons[] = {
    {ENOENT, "ce fichier ou ce dossier n'existe pas"},
    {EACCES, "accès refusé : vos droits ne le permettent pas"},
    {EPERM, "opération refusée par le système : vos droits ne le permettent pas"},
    {EROFS, "le support est en lecture seule (protégé en écriture ?)"},
    {EISDIR, "c'est un dossier, pas un fichier"},
    {ENOTDIR, "une partie du chemin n'est pas un dossier"},
    {ENOSPC, "il n'y a plus de place sur le disque"},
#ifdef EDQUOT
    {EDQUOT, "le quota d'espace disque est atteint"},
#endif
    {EFBIG, "le fichier dépasse la taille permise sur ce support"},
    {EIO, "erreur d'entrée-sortie du support (disque ou clé défaillant, ou retiré ?)"},
    {EMFILE, "trop de fichiers sont ouverts"},
    {ENFILE, "trop de fichiers sont ouverts sur le système"},
    {ENAMETOOLONG, "le nom du fichier est trop long"},
    {ELOOP, "trop de liens symboliques dans le chemin"},
    {EEXIST, "le fichier existe déjà"},
    {EBUSY, "le fichier ou le support est occupé"},
    {ETXTBSY, "le fichier est occupé"},
    {ENXIO, "le périphérique n'existe pas ou n'est pas prêt"},
    {ENODEV, "le périphérique n'existe pas ou n'est pas prêt"},
    {EXDEV, "les deux noms sont sur des supports différents"},
    {EINVAL, "nom ou opération refusé par le système de fichiers"},
    {ENOMEM, "mémoire insuffisante"},
    {EPIPE, "la sortie a été fermée par le programme qui la lisait"},
    {EAGAIN, "le système n'est pas prêt, réessayez"},
    {ETIMEDOUT, "le support ne répond plus (délai dépassé)"},
    {ENOTEMPTY, "le dossier n'est pas vide"},
    {EBADF, "le fichier n'est pas ouvert pour cette opération"},
    {EINTR, "opération interrompue"},
#ifdef ESTALE
    {ESTALE, "le fichier du partage réseau n'est plus accessible"},
#endif
};

// Qt's own English texts about files, with the French said instead.
struct QtReason {
    // Translation context under which the English text is looked up; it has to match Qt's own for
    // a translated text to be recognised.
    const char* context;
    const char* english;
    const char* french;
};

// The English texts are compared whole, so an entry must reproduce Qt's wording to the last
// character, final stop included; only case may differ.
const QtReason QtReasons[] = {
    {"QIODevice", "Permission denied", "accès refusé : vos droits ne le permettent pas"},
    {"QIODevice", "No such file or directory", "ce fichier ou ce dossier n'existe pas"},
    {"QIODevice", "No space left on device", "il n'y a plus de place sur le disque"},
    {"QIODevice", "Too many open files", "trop de fichiers sont ouverts"},
    {"QIODevice", "file to open is a directory", "c'est un dossier, pas un fichier"},
    {"QSaveFile", "Filename refers to a directory", "c'est un dossier, pas un fichier"},
    {"QSaveFile", "Writing canceled by application", "l'écriture a été annulée"},
    {"QIODevice", "The device is not open", "le fichier n'est pas ouvert"},
    {"QFileDevice", "No file name specified", "aucun nom de fichier n'a été donné"},
    {"QFile", "Destination file exists", "le fichier de destination existe déjà"},
    {"QFile", "Destination file is the same file.", "la destination est le fichier lui-même"},
    {"QFile", "Cannot remove source file", "le fichier d'origine n'a pas pu être supprimé"},
};

// When nothing more precise is known: what kind of operation failed.
QString categoryReason(QFileDevice::FileError error)
{
    // There is no default label, so a compiler that checks enum switches can point out an error
    // kind left without a clause. NoError and UnspecifiedError leave the switch for the general
    // text below.
    switch (error) {
        case QFileDevice::ReadError:
            return QStringLiteral("erreur de lecture");
        case QFileDevice::WriteError:
            // What a write cut short says: the system took part of the bytes
            // and gave no reason for the rest, as when the disk fills up.
            return QStringLiteral("les données n'ont pas pu être écrites jusqu'au bout (disque plein ?)");
        case QFileDevice::FatalError:
            return QStringLiteral("erreur grave du système de fichiers");
        case QFileDevice::ResourceError:
            return QStringLiteral("le système manque de ressources (mémoire, fichiers ouverts ou place sur le disque)");
        case QFileDevice::OpenError:
            return QStringLiteral("le fichier ne peut pas être ouvert");
        case QFileDevice::AbortError:
            return QStringLiteral("opération interrompue");
        case QFileDevice::TimeOutError:
            return QStringLiteral("le support ne répond plus (délai dépassé)");
        case QFileDevice::RemoveError:
            return QStringLiteral("le fichier ne peut pas être supprimé");
        case QFileDevice::RenameError:
            return QStringLiteral("le fichier ne peut pas être renommé");
        case QFileDevice::PositionError:
            return QStringLiteral("erreur de positionnement dans le fichier");
        case QFileDevice::ResizeError:
            return QStringLiteral("la taille du fichier ne peut pas être changée");
        case QFileDevice::PermissionsError:
            return QStringLiteral("accès refusé");
        case QFileDevice::CopyError:
            return QStringLiteral("la copie a échoué");
        case QFileDevice::NoError:
        case QFileDevice::UnspecifiedError:
            break;
    }
    return QStringLiteral("erreur inconnue du système de fichiers");
}

// The message comes in the encoding of the current locale, hence fromLocal8Bit. It is trimmed
// because the text it is compared with has been trimmed too.
QString systemText(int code)
{
    return QString::fromLocal8Bit(std::generic_category().message(code)).trimmed();
}

// The French for a text Qt or the system gave, or nothing when it is none
// of those foreseen.
QString knownReason(const QString& text)
{
    // The system's texts are produced afresh for each comparison, so they follow the language the
    // C library uses at that moment instead of being fixed to English.
    for (const SystemReason& known : SystemReasons) {
        if (text.compare(systemText(known.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(known.french);
    }
    for (const QtReason& known : QtReasons) {
        // Qt's text may be in English or, when a translator is installed, in the application's
        // language, so both forms are tried. Without a translation, translate returns the English
        // text itself.
        if (text.compare(QLatin1String(known.english), Qt::CaseInsensitive) == 0
            || text == QCoreApplication::translate(known.context, known.english))
            return QString::fromUtf8(known.french);
    }
    // "Existing file %1 is not writable", with the name inside.
    if (text.startsWith(QLatin1String("Existing file ")) && text.endsWith(QLatin1String(" is not writable")))
        return QStringLiteral("le fichier existant est protégé en écriture");
    // The empty string means "not recognised"; the caller tests for it with isEmpty.
    return QString();
}

// Strips every stop at the end, not just one: "Failed..." becomes "Failed". The sentence templates
// add their own stop, which would otherwise be doubled.
QString withoutFinalStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

}  // namespace

// The text is tried before the error kind because it is more precise: WriteError with "No space
// left on device" gives the full-disk clause, not the general one about an incomplete write. An
// unlisted text such as "Foo failed." with ReadError gives "erreur de lecture (message du système
// : « Foo failed »)". Here the parameter hides the helper function systemText.
QString frenchFileReason(QFileDevice::FileError error, const QString& systemText)
{
    const QString text = systemText.trimmed();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return categoryReason(error);
    const QString known = knownReason(text);
    if (!known.isEmpty())
        return known;
    // Unforeseen: the kind of failure in French, and the system's own words
    // for whoever looks further.
    return QStringLiteral("%1 (message du système : « %2 »)").arg(categoryReason(error), withoutFinalStop(text));
}

// Reads the error the object holds at this moment, so call it before the file is closed or its
// error reset, as LiveLog does before forget().
QString frenchFileReason(const QFileDevice& file)
{
    return frenchFileReason(file.error(), file.errorString());
}

QString frenchFileReason(const std::error_code& error)
{
    // A zero code carries no error; without this test, the system's text for success would be
    // quoted as the reason.
    if (!error)
        return categoryReason(QFileDevice::UnspecifiedError);
    // Turns a platform's own code into the portable errno condition where one exists. Numbers are
    // compared only within the generic category, since the same number in another category can
    // mean something else.
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        for (const SystemReason& known : SystemReasons) {
            if (known.code == condition.value())
                return QString::fromUtf8(known.french);
        }
    }
    // No error kind is known here, so an unrecognised message follows the lead-in "erreur inconnue
    // du système de fichiers".
    return frenchFileReason(QFileDevice::UnspecifiedError, QString::fromLocal8Bit(error.message()));
}

// With Read, "a.csv" and "erreur de lecture" the result is "La lecture du fichier « a.csv » a
// échoué : erreur de lecture."
QString fileErrorMessage(FileAction action, const QString& path, const QString& reason)
{
    const char* sentence = "";
    switch (action) {
        case FileAction::Open:
            sentence = "Impossible d'ouvrir le fichier « %1 » : %2.";
            break;
        case FileAction::Create:
            sentence = "Impossible de créer le fichier « %1 » : %2.";
            break;
        case FileAction::Read:
            sentence = "La lecture du fichier « %1 » a échoué : %2.";
            break;
        case FileAction::Write:
            sentence = "L'écriture du fichier « %1 » a échoué : %2.";
            break;
        case FileAction::Close:
            sentence = "Le fichier « %1 » n'a pas pu être enregistré jusqu'au bout : %2.";
            break;
        case FileAction::Rename:
            sentence = "Le fichier « %1 » n'a pas pu être renommé : %2.";
            break;
        case FileAction::Remove:
            sentence = "Le fichier « %1 » n'a pas pu être supprimé : %2.";
            break;
    }
    // Both values go through a single arg call, which replaces the markers in one pass. With two
    // chained calls, a file named "a%2.csv" would have the reason inserted into its name.
    return QString::fromUtf8(sentence).arg(shownPath(path), withoutFinalStop(reason));
}

QString fileErrorMessage(FileAction action, const QString& path, const QFileDevice& file)
{
    return fileErrorMessage(action, path, frenchFileReason(file));
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace kavorn
