// File errors told in French with the file named, and files written whole or
// not at all.

#include "core/files/FileError.h"
#include "core/files/WholeFile.h"
#include "support/FixtureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;

namespace {

// The texts the system and Qt give in English, and a word of the French
// the user must read instead.
struct Case {
    QFileDevice::FileError error;
    const char* systemText;
    const char* french;
};

const Case Cases[] = {
    {QFileDevice::OpenError, "No such file or directory", "n'existe pas"},
    {QFileDevice::OpenError, "Permission denied", "accès refusé"},
    {QFileDevice::OpenError, "Read-only file system", "lecture seule"},
    {QFileDevice::OpenError, "Is a directory", "c'est un dossier"},
    {QFileDevice::OpenError, "file to open is a directory", "c'est un dossier"},
    {QFileDevice::WriteError, "Filename refers to a directory", "c'est un dossier"},
    {QFileDevice::WriteError, "No space left on device", "plus de place sur le disque"},
    {QFileDevice::WriteError, "File too large", "dépasse la taille permise"},
    {QFileDevice::WriteError, "Input/output error", "entrée-sortie"},
    {QFileDevice::WriteError, "Unknown error", "disque plein ?"},
    {QFileDevice::ReadError, "", "erreur de lecture"},
    {QFileDevice::WriteError, "Existing file /a/b.png is not writable", "protégé en écriture"},
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(FileError, SystemTextsAreToldInFrench)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.systemText);
        const QString reason = frenchFileReason(c.error, QString::fromLatin1(c.systemText));
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.french))) << reason.toStdString();
        if (*c.systemText != '\0') {
            EXPECT_FALSE(reason.contains(QString::fromLatin1(c.systemText), Qt::CaseInsensitive))
                << reason.toStdString();
        }
    }
    // A text nobody foresaw is kept for whoever looks further, after French.
    const QString odd = frenchFileReason(QFileDevice::WriteError, QStringLiteral("Quantum flux overload."));
    EXPECT_TRUE(odd.endsWith(QStringLiteral(" (message du système : « Quantum flux overload »)"))) << odd.toStdString();
    EXPECT_TRUE(odd.startsWith(QStringLiteral("les données n'ont pas pu être écrites"))) << odd.toStdString();
}

TEST(FileError, TheSentenceNamesTheFile)
{
    const QString message = fileErrorMessage(FileAction::Write, QStringLiteral("/mesures/nuit.csv"),
                                             QStringLiteral("il n'y a plus de place sur le disque"));
    EXPECT_EQ(message, QDir::toNativeSeparators(QStringLiteral("L'écriture du fichier « /mesures/nuit.csv » a échoué : "
                                                               "il n'y a plus de place sur le disque.")));
}

// What real operations give, through the same function.
TEST(FileError, RealFailuresReachTheUserInFrench)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QFile missing(dir.filePath(QStringLiteral("absent.csv")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    const QString notThere = fileErrorMessage(FileAction::Open, missing.fileName(), missing);
    EXPECT_TRUE(notThere.contains(QStringLiteral("n'existe pas"))) << notThere.toStdString();
    EXPECT_TRUE(notThere.contains(QDir::toNativeSeparators(missing.fileName()))) << notThere.toStdString();

    QSaveFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_TRUE(frenchFileReason(folder).contains(QStringLiteral("c'est un dossier")))
        << frenchFileReason(folder).toStdString();

    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(dir.filePath(QStringLiteral("a")).toStdU16String()),
                            std::filesystem::path(dir.filePath(QStringLiteral("b")).toStdU16String()), renamed);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(frenchFileReason(renamed), QStringLiteral("ce fichier ou ce dossier n'existe pas"));

#ifdef Q_OS_UNIX
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        full.write("x");
        EXPECT_FALSE(full.flush());
        EXPECT_EQ(frenchFileReason(full), QStringLiteral("il n'y a plus de place sur le disque"));
    }
#endif
}

TEST(WholeFile, WritesTheWholeContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.png"));
    const QByteArray content(100000, 'k');
    const Result<> written = writeWholeFile(path, content);
    ASSERT_TRUE(written) << written.reason().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("image.png")});
}

#ifdef Q_OS_UNIX
// A device is written in place, never replaced by a plain file.
TEST(WholeFile, ADeviceIsWrittenDirectlyAndItsFailureTold)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    const Result<> written = writeWholeFile(QStringLiteral("/dev/full"), QByteArray(100, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.reason(), QStringLiteral("L'écriture du fichier « /dev/full » a échoué : "
                                               "il n'y a plus de place sur le disque."));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    EXPECT_TRUE(writeWholeFile(QStringLiteral("/dev/null"), QByteArray(100, 'x')));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}
#endif

// Both writers, the one of pictures and exports and the one of transfers,
// refuse the same paths, each in its own words, and a disk that fills up
// leaves the earlier file as it was and nothing beside it.
TEST(FileWriters, FoldersNoNameAndFullDisksAreRefusedAndTheEarlierFileStays)
{
    using Writer = Result<> (*)(const QString&, QByteArrayView);
    struct Case {
        const char* name;
        QString path;           // in the test folder; "" for no name at all
        qint64 sizeLimit;       // bytes a file may reach (0: no limit)
        qsizetype bytes;        // written
        QStringList wholeSays;  // words of writeWholeFile's reason
        QStringList transferSays;
    };
    const Case cases[] = {
        {"a folder", QStringLiteral("."), 0, 10, {"c'est un dossier"}, {"ce nom est celui d'un dossier"}},
        {"no name", QString(), 0, 10, {}, {"aucun nom de fichier n'a été choisi"}},
        {"a missing folder",
         QStringLiteral("no/such/folder/a.dat"),
         0,
         10,
         {"Impossible de créer le fichier", "n'existe pas"},
         {"le fichier ne peut pas être créé"}},
#ifdef Q_OS_UNIX
        // 4 KiB left: no file of 4 096 bytes called a success. A write cut
        // short by a full disk gives no reason of its own.
        {"a disk that fills up", QStringLiteral("earlier.dat"), 4096, 10000, {"disque plein ?"}, {}},
        // The last bytes only fail when they leave the buffer, at the end.
        {"a disk full at the last flush", QStringLiteral("small.dat"), 10, 100, {}, {}},
#endif
    };
    const struct {
        const char* name;
        Writer write;
        bool transfer;
    } writers[] = {{"whole file", &writeWholeFile, false}, {"transfer file", &writeTransferFile, true}};
    for (const auto& w : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            QTemporaryDir dir;
            const QString earlier = dir.filePath(QStringLiteral("earlier.dat"));
            test::writeFixture(earlier, QByteArray("earlier bytes"));
            const QString path = c.path.isEmpty() ? QString() : QDir::cleanPath(dir.filePath(c.path));
            Result<> written;
            {
#ifdef Q_OS_UNIX
                std::optional<test::FileSizeLimit> limit;
                if (c.sizeLimit > 0) {
                    limit.emplace(c.sizeLimit);
                    ASSERT_TRUE(limit->isSet());
                }
#endif
                written = w.write(path, QByteArray(c.bytes, 'x'));
            }
            ASSERT_FALSE(written);
            EXPECT_FALSE(written.reason().isEmpty());
            if (!path.isEmpty()) {  // the file is named
                EXPECT_TRUE(written.reason().contains(QDir::toNativeSeparators(path)))
                    << written.reason().toStdString();
            }
            for (const QString& words : w.transfer ? c.transferSays : c.wholeSays) {
                EXPECT_TRUE(written.reason().contains(words))
                    << words.toStdString() << " in: " << written.reason().toStdString();
            }
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("earlier bytes"));
            EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("earlier.dat")});  // no temporary file left
        }
    }
}
