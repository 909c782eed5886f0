// Converting files on disk: where the CSV goes, what is kept, what is refused.

#include "support/FixtureFile.h"
#include "support/RawFixture.h"

#include "core/files/ConvertedPath.h"
#include "core/files/Converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using namespace kavorn::test;

namespace {

// Runs convertFile on raw files built in a temporary folder, then compares the returned status,
// the French message and the bytes on disk with what each case expects. The cases go from a full
// conversion, through a cut raw file and refused paths, to runs broken off midway, where the raw
// file must come out unchanged and no partial CSV may stay. The helper here empties or creates a
// file before filling it. Its ASSERT checks return from the helper alone, so a test carries on
// after a failed write, already marked as failed.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// GoogleTest builds a new fixture object for each test, so each has its own folder, and names such
// as vol.csv can be reused without one test seeing another's files.
class ConversionFiles : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

TEST_F(ConversionFiles, WritesBesideTheRawFileAndReplacesAnOldCsv)
{
    write(path("vol.1.dat"), header() + record(15000, 500));
    write(path("vol.csv"), QByteArray(5000, 'x'));  // an older, longer CSV

    // Both endings go: vol.1.dat gives vol.csv, not vol.1.csv.
    const QString csv = convertedPathFor(path("vol.1.dat"));
    const ConversionResult r = convertFile(path("vol.1.dat"), csv);
    EXPECT_EQ(r.status, ConversionStatus::Done);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(QDir::cleanPath(r.outputPath), QDir::cleanPath(path("vol.csv")));
    EXPECT_EQ(test::fileBytes(path("vol.csv")), defaultHeaderLines() + "0015000;0000500\r\n");
}

TEST_F(ConversionFiles, TruncatedRawFileKeepsTheCsvAndNamesFileAndOffset)
{
    // The two records take 12 bytes together, so the header cut to 30 bytes begins at offset 12,
    // the offset expected as the damage. The records before it must still reach the CSV.
    const QByteArray raw = record(1, 1) + record(2, 2) + header().left(30);
    write(path("damaged.dat"), raw);
    const ConversionResult r = convertFile(path("damaged.dat"), path("damaged.csv"));
    EXPECT_EQ(r.status, ConversionStatus::Truncated);
    EXPECT_EQ(r.damageOffset, 12);
    EXPECT_TRUE(r.csvWritten());
    EXPECT_EQ(test::fileBytes(path("damaged.csv")), "0000001;0000001\r\n0000002;0000002\r\n");
    EXPECT_TRUE(r.message.contains(QStringLiteral("damaged.dat"))) << r.message.toStdString();
    // The space after 12 keeps a longer number such as 120 from passing.
    EXPECT_TRUE(r.message.contains(QStringLiteral("l'octet 12 "))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("en-tête"))) << r.message.toStdString();
    EXPECT_EQ(test::fileBytes(path("damaged.dat")), raw);
}

TEST_F(ConversionFiles, NeverWritesOverTheRawFile)
{
    // A raw file called data.csv would be its own output; so would a CSV
    // name that reaches the raw file through another spelling or a link.
    const QByteArray raw = header() + record(1, 2);
    write(path("data.csv"), raw);
    QStringList outputs = {convertedPathFor(path("data.csv")), m_dir.path() + QStringLiteral("/./sub/../data.csv")};
    // The folder must exist before the loop runs: on Unix, "sub/.." cannot be resolved through a
    // missing folder, and the second spelling would then not reach data.csv at all.
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
#ifdef Q_OS_UNIX
    // On Unix this makes a symbolic link, so the two names differ while the file behind them is
    // the same; comparing path texts would not catch it.
    ASSERT_TRUE(QFile::link(path("data.csv"), path("link.csv")));
    outputs << path("link.csv");
#endif
    for (const QString& csv : outputs) {
        const ConversionResult r = convertFile(path("data.csv"), csv);
        EXPECT_EQ(r.status, ConversionStatus::SameFile) << csv.toStdString();
        EXPECT_FALSE(r.csvWritten());
        EXPECT_TRUE(r.message.contains(QStringLiteral("refusée"))) << r.message.toStdString();
        EXPECT_EQ(test::fileBytes(path("data.csv")), raw);
    }
}

TEST_F(ConversionFiles, UnopenableFilesChangeNothing)
{
    write(path("vol.dat"), record(1, 2));
    write(path("other.csv"), "old");

    // The output already exists here, so emptying it before the raw file is known to open would
    // lose "old".
    const ConversionResult noRaw = convertFile(path("absent.dat"), path("other.csv"));
    EXPECT_EQ(noRaw.status, ConversionStatus::InputOpenFailed);
    EXPECT_TRUE(noRaw.message.contains(QStringLiteral("absent.dat")));
    EXPECT_EQ(test::fileBytes(path("other.csv")), "old");

    const ConversionResult folder = convertFile(m_dir.path(), path("other.csv"));
    EXPECT_EQ(folder.status, ConversionStatus::InputOpenFailed);
    EXPECT_EQ(test::fileBytes(path("other.csv")), "old");

    const QString unreachable = path("no-such-folder/vol.csv");
    const ConversionResult noOut = convertFile(path("vol.dat"), unreachable);
    EXPECT_EQ(noOut.status, ConversionStatus::OutputOpenFailed);
    EXPECT_TRUE(noOut.message.contains(QStringLiteral("vol.csv"))) << noOut.message.toStdString();
    EXPECT_FALSE(QFile::exists(unreachable));
    EXPECT_EQ(test::fileBytes(path("vol.dat")), record(1, 2));
}

// A raw file whose reads fail once `goodBytes` have been read, as on a disk
// that gives up in the middle of the file.
class FailingFile : public QFile {
public:
    FailingFile(const QString& path, qint64 goodBytes) : QFile(path), m_left(goodBytes) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Returning -1 reports an error; a 0 could be taken for the end of the file, and the
        // conversion for a complete one.
        if (m_left <= 0) {
            setErrorString(QStringLiteral("erreur d'entrée/sortie"));
            return -1;
        }
        // The read that crosses the limit is cut short rather than refused. With reads of 4096
        // bytes and 200000 good ones, 48 are full, the next gives 3392, and the one after fails.
        const qint64 n = QFile::readData(data, std::min(maxSize, m_left));
        // An error from QFile is -1, and subtracting it would raise the count of good bytes.
        if (n > 0)
            m_left -= n;
        return n;
    }

private:
    qint64 m_left;
};

// A conversion that cannot finish leaves no partial CSV that would pass for
// the whole file, and leaves the raw file as it was.
TEST_F(ConversionFiles, UnfinishedConversionRemovesThePartialCsv)
{
    QByteArray raw = header();
    // Each pair becomes a CSV line of 17 bytes for 6 raw ones, so the whole CSV would be about
    // 850000 bytes, well past the size limit set below.
    for (quint32 i = 0; i < 50000; ++i)
        raw += record(i, i);
    write(path("vol.dat"), raw);

    enum class Way { WriteFails, ReadFails, Cancelled };
    struct Case {
        const char* name;
        Way way;
        ConversionStatus status;
        const char* words;
    };
    const Case cases[] = {
        {"disk full", Way::WriteFails, ConversionStatus::WriteFailed, "L'écriture du fichier CSV"},
        {"raw file unreadable", Way::ReadFails, ConversionStatus::ReadFailed, "a échoué après"},
        {"cancelled", Way::Cancelled, ConversionStatus::Cancelled, "interrompue"},
    };
    for (const Case& c : cases) {
        const QString csv = path("vol.csv");
        // Starting without a CSV means that a size seen by the progress callback comes from this
        // run.
        QFile::remove(csv);
        ConversionOptions options;
        options.blockSize = 4096;
        std::atomic<bool> cancel{false};
        bool partialSeen = false;
        options.cancel = &cancel;
        // The callback runs inside convertFile and captures locals by reference, so they must
        // outlive that call. A new QFileInfo is made at each report because an existing one may
        // keep a cached size.
        options.progress = [&](qint64 done, qint64) {
            // Part of the CSV exists before the failure: it is the one removed.
            if (done > 100000 && QFileInfo(csv).size() > 0) {
                partialSeen = true;
                if (c.way == Way::Cancelled)
                    cancel = true;
            }
        };
        ConversionResult r;
        if (c.way == Way::ReadFails) {
            FailingFile file(path("vol.dat"), 200000);
            // Unbuffered, so that reads go to readData without QIODevice reading ahead into its
            // own buffer.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            r = convertFile(file, csv, options);
        } else if (c.way == Way::WriteFails) {
#ifdef Q_OS_UNIX
            // 300000 CSV bytes are reached after about 17600 records, or 106000 raw bytes. That is
            // a little beyond the 100000 mark of the callback, which leaves room for a report
            // before the write fails.
            test::FileSizeLimit limit(300000);
            ASSERT_TRUE(limit.isSet());
            r = convertFile(path("vol.dat"), csv, options);
#else
            continue;  // needs a file size limit
#endif
        } else {
            r = convertFile(path("vol.dat"), csv, options);
        }
        EXPECT_EQ(r.status, c.status) << c.name;
        // Without this, the check that no CSV exists would also pass if none had ever been
        // started.
        EXPECT_TRUE(partialSeen) << c.name;
        EXPECT_FALSE(r.csvWritten()) << c.name;
        EXPECT_FALSE(QFile::exists(csv)) << c.name;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.words)) && r.message.contains(QStringLiteral("supprimé")))
            << c.name << ": " << r.message.toStdString();
        EXPECT_EQ(test::fileBytes(path("vol.dat")), raw) << c.name;
    }
}

}  // namespace
