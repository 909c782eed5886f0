/*
 * Checks the live acquisition path from raw bytes to a file on disk. A six-byte packet is decoded
 * into a reading, the reading is turned into a semicolon-separated line, and LiveLog writes such
 * lines after a header. Between the two stand the button tests, where the next command depends on
 * the mode left by the previous press. The log tests share a fixture with one temporary folder and
 * one log, and follow the order open, append, flush, close. They read the file back through a
 * separate handle, so they see what has really left the log's buffer, including after a write has
 * failed.
 */
#include "core/files/LiveLog.h"
#include "core/protocol/AcquisitionPacket.h"
#include "core/protocol/Commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;

namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error; char(v) then keeps
// the low eight bits, so 0xFF becomes the byte FF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Opens its own handle on the path, so lines still waiting in the log's buffer do not appear. A
// file that cannot be opened gives a marker text, which keeps it distinct from a file that is
// merely empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

}  // namespace

// The first three bytes give the time stamp and the last three the light, highest byte first: 83
// D6 00 is 131 * 65536 + 214 * 256 + 0 = 8640000.
TEST(AcquisitionPacket, DecodesTwoBigEndian24BitValues)
{
    struct Case {
        QByteArray packet;
        quint32 stamp;
        quint32 light;
    };
    const Case cases[] = {
        {bytes({0x00, 0x00, 0x01, 0x00, 0x01, 0x00}), 1, 256},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 16777215, 16777215},
        {bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06}), 0x010203, 0x040506},
        {bytes({0x83, 0xD6, 0x00, 0x00, 0x00, 0x00}), 8640000, 0},        // one day of hundredths
        {bytes({0x80, 0x00, 0x00, 0x04, 0x00, 0x00}), 0x800000, 262144},  // high bit: no sign
    };
    for (const Case& c : cases) {
        const auto reading = decodeAcquisitionPacket(c.packet);
        // The decoder returns an optional: the test must stop here when it is empty, because the
        // next lines dereference it.
        ASSERT_TRUE(reading.has_value()) << c.packet.toHex().toStdString();
        EXPECT_EQ(reading->timeStamp, c.stamp) << c.packet.toHex().toStdString();
        EXPECT_EQ(reading->lightValue, c.light) << c.packet.toHex().toStdString();
    }
}

TEST(AcquisitionPacket, RejectsPacketsThatAreNotSixBytes)
{
    // 5 and 7 sit on either side of the right size. 12 bytes would hold two whole packets and are
    // refused as well, so a caller has to cut the stream into sixes before decoding.
    for (int size : {0, 1, 5, 7, 12})
        EXPECT_FALSE(decodeAcquisitionPacket(QByteArray(size, '\x01')).has_value()) << size;
}

TEST(AcquisitionPacket, LogLinesEndWithCrLf)
{
    // The header ends with CR LF like the readings, and the file tests below compare whole files
    // byte for byte, so a change of separator or line ending breaks them too.
    EXPECT_EQ(liveLogHeaderLine(), QByteArray("Date;Light\r\n"));
    struct Case {
        AcquisitionReading reading;
        const char* line;
    };
    // Numbers are written in plain decimal without padding. The widest line counts 10 + 1 + 10 + 2
    // = 23 characters, one more if a terminating null is stored with it.
    const Case cases[] = {
        {{1, 256}, "1;256\r\n"},
        {{0, 0}, "0;0\r\n"},
        {{16777215, 16777215}, "16777215;16777215\r\n"},
        {{8639999, 100}, "8639999;100\r\n"},
        // The widest the type allows: the line must still fit its buffer.
        {{4294967295u, 4294967295u}, "4294967295;4294967295\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liveLogReadingLine(c.reading).toStdString(), c.line);
}

// The commanded kind asks for a reading whatever the mode before. The continuous kind toggles:
// from ContinuousAcquisition it falls back to a commanded reading, and from the other modes listed
// it starts the stream.
TEST(RedButton, EachKindAndModeGivesItsCommand)
{
    struct Case {
        bool commanded;
        bool continuous;
        SessionMode before;
        SessionMode after;
        QByteArray command;
    };
    const Case cases[] = {
        {true, false, SessionMode::Idle, SessionMode::CommandedAcquisition, cmd::CommandedReading},
        {true, false, SessionMode::CommandedAcquisition, SessionMode::CommandedAcquisition, cmd::CommandedReading},
        {true, false, SessionMode::ContinuousAcquisition, SessionMode::CommandedAcquisition, cmd::CommandedReading},
        {false, true, SessionMode::Idle, SessionMode::ContinuousAcquisition, cmd::ContinuousStream},
        {false, true, SessionMode::ContinuousAcquisition, SessionMode::CommandedAcquisition, cmd::CommandedReading},
        {false, true, SessionMode::CommandedAcquisition, SessionMode::ContinuousAcquisition, cmd::ContinuousStream},
        {false, true, SessionMode::Configuration, SessionMode::ContinuousAcquisition, cmd::ContinuousStream},
        {false, true, SessionMode::MemoryTransfer, SessionMode::ContinuousAcquisition, cmd::ContinuousStream},
    };
    for (const Case& c : cases) {
        const auto step = redButtonPress(c.commanded, c.continuous, c.before);
        // Checked first, since an empty step must not be dereferenced by the lines that follow.
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->mode, c.after) << c.commanded << c.continuous << int(c.before);
        EXPECT_EQ(step->command, c.command) << c.commanded << c.continuous << int(c.before);
        EXPECT_EQ(step->linkFraming, acquisitionFraming());
    }
    // With neither kind chosen there is no step at all, even while a stream is running, so callers
    // must test the result before using it.
    EXPECT_FALSE(redButtonPress(false, false, SessionMode::Idle).has_value());
    EXPECT_FALSE(redButtonPress(false, false, SessionMode::ContinuousAcquisition).has_value());
}

TEST(RedButton, PressesAlternateInContinuousKindAndRepeatInCommandedKind)
{
    // Plays several presses from Idle, feeding the mode of one step into the next and joining the
    // commands sent. Passing !commanded sets exactly one of the two kinds, which is why the step
    // is used without testing it.
    const auto pressSequence = [](bool commanded, int presses) {
        SessionMode mode = SessionMode::Idle;
        QByteArray sent;
        for (int i = 0; i < presses; ++i) {
            const auto step = redButtonPress(commanded, !commanded, mode);
            mode = step->mode;
            sent += step->command;
        }
        return std::make_pair(sent, mode);
    };
    // Three continuous presses go Idle to continuous ($Z), continuous to commanded ($A), then
    // commanded to continuous ($Z), so an odd number of presses ends with the stream running.
    EXPECT_EQ(pressSequence(false, 3),
              std::make_pair(QByteArray("$Z\r\n$A\r\n$Z\r\n"), SessionMode::ContinuousAcquisition));
    EXPECT_EQ(pressSequence(true, 2), std::make_pair(QByteArray("$A\r\n$A\r\n"), SessionMode::CommandedAcquisition));
}

// Each test gets a fresh folder and a fresh log. The folder is declared before the log, so it is
// destroyed after it: a log still open at the end of a test is gone before its folder is removed.
class LiveLogTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    LiveLog m_log;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

TEST_F(LiveLogTest, NewFileGetsHeaderAndOneLinePerReading)
{
    const QString file = path("journal.csv");
    ASSERT_TRUE(m_log.open(file).ok());
    EXPECT_TRUE(m_log.isOpen());
    EXPECT_EQ(m_log.fileName(), file);
    // The header is on the disk as soon as the log is open.
    EXPECT_EQ(readAll(file), QByteArray("Date;Light\r\n"));

    EXPECT_TRUE(m_log.append({1, 256}).ok());
    EXPECT_TRUE(m_log.append({2, 16777215}).ok());
    // Appended lines may wait in the buffer, so the file can only be compared once they have been
    // flushed.
    EXPECT_TRUE(m_log.flush().ok());
    EXPECT_EQ(readAll(file), QByteArray("Date;Light\r\n1;256\r\n2;16777215\r\n"));

    // This reading gets no flush of its own: finding it in the file afterwards shows that close
    // writes what is still buffered.
    EXPECT_TRUE(m_log.append({3, 7}).ok());
    EXPECT_TRUE(m_log.close().ok());
    EXPECT_FALSE(m_log.isOpen());
    EXPECT_TRUE(m_log.fileName().isEmpty());
    EXPECT_EQ(readAll(file), QByteArray("Date;Light\r\n1;256\r\n2;16777215\r\n3;7\r\n"));

    // Closed: readings are not written and closing again is harmless.
    EXPECT_TRUE(m_log.append({4, 8}).ok());
    EXPECT_TRUE(m_log.close().ok());
    // Four line ends are the header and readings 1 to 3. Reading 4 was dropped although append
    // returned ok, so an ok result alone does not prove that a line was written.
    EXPECT_EQ(readAll(file).count('\n'), 4);
}

TEST_F(LiveLogTest, ExistingFileIsAppendedToWithANewHeader)
{
    const QString file = path("ancien.csv");
    {
        // The inner block closes this handle, which puts the old content on disk before the log
        // opens the same file.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("Date;Light\r\n5;6\r\n");
    }
    ASSERT_TRUE(m_log.open(file).ok());
    ASSERT_TRUE(m_log.append({7, 8}).ok());
    ASSERT_TRUE(m_log.close().ok());
    // The old bytes stay untouched at the front, and a second header separates 5;6 from 7;8.
    // Anything that reads these files back must accept a header in the middle.
    EXPECT_EQ(readAll(file), QByteArray("Date;Light\r\n5;6\r\nDate;Light\r\n7;8\r\n"));
}

TEST_F(LiveLogTest, UnicodeFileNamesAreKept)
{
    const QString file = path(QStringLiteral("mesures_été_北極.csv"));
    ASSERT_TRUE(m_log.open(file).ok());
    ASSERT_TRUE(m_log.append({1, 256}).ok());
    ASSERT_TRUE(m_log.close().ok());
    // Looks the name up in the folder listing: reading back through the same path alone would not
    // show a name altered the same way in both directions.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).contains(QStringLiteral("mesures_été_北極.csv")));
    EXPECT_EQ(readAll(file), QByteArray("Date;Light\r\n1;256\r\n"));
}

TEST_F(LiveLogTest, FailedOpeningLeavesNoLogAndSaysWhy)
{
    const QString cases[] = {
        path("dossier/absent/journal.csv"),  // missing folder
        m_dir.path(),                        // a folder, not a file
        QString(),
    };
    for (const QString& file : cases) {
        // reason() is empty on success, so it serves here as the test of failure.
        const QString error = m_log.open(file).reason();
        EXPECT_FALSE(error.isEmpty()) << file.toStdString();
        EXPECT_FALSE(m_log.isOpen());
        EXPECT_TRUE(m_log.fileName().isEmpty());
        // Appending with no log open is accepted and does nothing, so acquisition code can call it
        // without checking isOpen() first.
        EXPECT_TRUE(m_log.append({1, 2}).ok());
    }
    EXPECT_TRUE(m_log.open(path("a/b.csv")).reason().contains(QStringLiteral("Impossible d'ouvrir")));
}

TEST_F(LiveLogTest, OpeningAnotherFileClosesTheFirstWithItsLines)
{
    ASSERT_TRUE(m_log.open(path("un.csv")).ok());
    ASSERT_TRUE(m_log.append({1, 1}).ok());
    // The first log is neither flushed nor closed by hand: opening the second file has to write
    // out 1;1 and then send later readings to the new file only.
    ASSERT_TRUE(m_log.open(path("deux.csv")).ok());
    ASSERT_TRUE(m_log.append({2, 2}).ok());
    ASSERT_TRUE(m_log.close().ok());
    EXPECT_EQ(readAll(path("un.csv")), QByteArray("Date;Light\r\n1;1\r\n"));
    EXPECT_EQ(readAll(path("deux.csv")), QByteArray("Date;Light\r\n2;2\r\n"));
}

// A full disk: writes are buffered, so the failure shows at the latest when
// the buffer is flushed, and then the log stops with a message.
TEST_F(LiveLogTest, FullDiskStopsTheLogWithAMessage)
{
    // /dev/full is a device on which writes fail as if no space were left. Systems without it skip
    // the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    // The header is flushed at once: the failure is seen at opening.
    const QString atOpen = m_log.open(QStringLiteral("/dev/full")).reason();
    EXPECT_TRUE(atOpen.contains(QStringLiteral("L'écriture dans le fichier d'acquisition"))) << atOpen.toStdString();
    EXPECT_FALSE(m_log.isOpen());
    EXPECT_TRUE(m_log.fileName().isEmpty());
}

TEST_F(LiveLogTest, FailedWriteOfAReadingStopsTheLog)
{
#ifdef Q_OS_UNIX
    ASSERT_TRUE(m_log.open(path("journal.csv")).ok());
    // A disk that fills up during the night: from now on the file may not
    // grow, and writing past the limit fails.
    test::FileSizeLimit limit(4096);
    QString error;
    // The failure shows only when the buffer is written out, possibly many lines past the limit.
    // The bound ends the loop if no error comes; with at least 5 bytes a line, 100000 lines far
    // exceed 4096 bytes.
    for (quint32 i = 0; i < 100000 && error.isEmpty(); ++i)
        error = m_log.append({i, i}).reason();
    // Flushes only when no append has failed yet, because a failing append has already stopped the
    // log and a flush would then have nothing to report.
    if (error.isEmpty())
        error = m_log.flush().reason();
    // What failed, and where; what follows is the window's or the command line's to say.
    EXPECT_TRUE(error.contains(QStringLiteral("a échoué")) && error.contains(QStringLiteral("journal.csv")))
        << error.toStdString();
    EXPECT_FALSE(m_log.isOpen());
    EXPECT_TRUE(m_log.fileName().isEmpty());
    EXPECT_TRUE(m_log.append({1, 2}).ok());
#else
    GTEST_SKIP() << "needs a file size limit";
#endif
}

// The last lines of a log wait in its buffer until it closes: when that last
// flush fails, closing says so instead of passing for a whole log.
TEST_F(LiveLogTest, LastFlushFailingAtCloseIsReported)
{
#ifdef Q_OS_UNIX
    const QString file = path("journal.csv");
    ASSERT_TRUE(m_log.open(file).ok());
    // Twenty lines make 9 * 5 + 11 * 7 = 122 bytes, few enough to stay in the buffer, so that the
    // first write to fail is the one made by close.
    for (quint32 i = 1; i <= 20; ++i)
        ASSERT_TRUE(m_log.append({i, i}).ok());
    QString error;
    {
        // The file may keep its header and nothing more.
        test::FileSizeLimit full(liveLogHeaderLine().size());
        // Without the limit in force close would succeed, and the checks below would fail for an
        // unrelated reason.
        ASSERT_TRUE(full.isSet());
        error = m_log.close().reason();
    }
    EXPECT_EQ(readAll(file), liveLogHeaderLine());
    EXPECT_TRUE(error.contains(QStringLiteral("journal.csv"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("les dernières mesures"))) << error.toStdString();
    EXPECT_FALSE(m_log.isOpen());
    // The failed close has already let go of the file, so the error is reported once and a second
    // close is ok.
    EXPECT_TRUE(m_log.close().ok());
#else
    GTEST_SKIP() << "needs a file size limit";
#endif
}

// Opening a new log closes the one still open: a failure of that last flush
// is told with the outcome of the new opening, whichever it is.
TEST_F(LiveLogTest, PreviousLogFailingWhenANewOneOpensIsReported)
{
#ifdef Q_OS_UNIX
    struct Case {
        const char* name;
        const char* next;
        bool nextOpens;
    };
    const Case cases[] = {
        {"the new log opens", "deux.csv", true},
        {"the new log cannot open", "absent/deux.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own first file, un-1.csv and un-0.csv. Reusing one would append a
        // second header to it, past the limit set below and past what the final comparison
        // expects.
        const QString first = path(QStringLiteral("un-%1.csv").arg(int(c.nextOpens)));
        ASSERT_TRUE(m_log.open(first).ok());
        ASSERT_TRUE(m_log.append({1, 1}).ok());
        QString error;
        {
            // Both files may hold a header and no more.
            test::FileSizeLimit full(liveLogHeaderLine().size());
            ASSERT_TRUE(full.isSet());
            // The limit equals the 12-byte header. The first file already holds its header, so the
            // 5 bytes of 1;1 cannot be added, while the header of the new file just fits.
            error = m_log.open(path(QString::fromLatin1(c.next))).reason();
        }
        EXPECT_TRUE(error.contains(QStringLiteral("La fermeture du fichier d'acquisition"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QFileInfo(first).fileName())) << error.toStdString();
        EXPECT_EQ(error.contains(QStringLiteral("Impossible d'ouvrir")), !c.nextOpens) << error.toStdString();
        // An error text does not mean that no log is open: in the first case the new log works and
        // the reason concerns the old one. Callers have to ask isOpen() for the state.
        EXPECT_EQ(m_log.isOpen(), c.nextOpens);
        EXPECT_EQ(readAll(first), liveLogHeaderLine());
        (void)m_log.close();
    }
#else
    GTEST_SKIP() << "needs a file size limit";
#endif
}
