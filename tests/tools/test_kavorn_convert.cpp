// The command-line converter, run as a separate program (KAVORN_CONVERT),
// on hand-made files and on memories saved by the simulator (KAVORN_SIM).

#include "support/ProgramRun.h"
#include "support/RawFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include "support/NamedPipe_posix.h"
#endif

#include <gtest/gtest.h>

#include <cerrno>

using namespace kavorn::test;

namespace {

using Outcome = ProgramRun;

// Runs the converter as its users do and judges it by its exit code, its two output streams and
// the CSV files it leaves. Program paths come from environment variables, and a test whose program
// is not set is skipped. Each test writes its raw files into a temporary folder of its own, runs
// the converter on them and reads the results back. The codes expected are 0 when all went well, 1
// when some file was refused or damaged, and 2 for a usage error or an output folder that cannot
// be made.
QString program(const char* variable)
{
    return qEnvironmentVariable(variable);
}

// Without workDir the child inherits the folder of the test process, so callers then pass full
// paths.
Outcome run(const QString& exe, const QStringList& arguments, const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(exe, arguments);
    return finishProgram(p);
}

// Gives "<missing>" for a file that cannot be opened, so that an absent CSV is not taken for the
// empty one expected from an empty raw file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves only this helper: the test is marked as failed but its body goes on. The
// file is closed on return, so its bytes are there before the converter starts.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class KavornConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does. It is created once and serves all the tests of the process.
        static int argc = 1;
        static char name[] = "test_kavorn_convert";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        m_convert = program("KAVORN_CONVERT");
        // Skipping in SetUp also keeps the test body from running, so the tests can count on
        // m_convert being set.
        if (m_convert.isEmpty())
            GTEST_SKIP() << "KAVORN_CONVERT is not set: run through ctest";
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString m_convert;
    // Made anew for each test and removed with its content afterwards, so equal file names in two
    // tests do not meet.
    QTemporaryDir m_dir;
};

// One sequence of 54 bytes: a header of 42 and two records of 6. The second record holds the
// largest 24-bit value, 16777215, whose eight digits go past the usual padding to seven.
const QByteArray SmallRaw = header() + record(15000, 500) + record(0xFFFFFF, 0xFFFFFF);
const QByteArray SmallCsv = defaultHeaderLines() + "0015000;0000500\r\n16777215;16777215\r\n";

TEST_F(KavornConvert, ConvertsManyFilesAndGoesOnAfterADamagedOne)
{
    write(path("a.dat"), SmallRaw);
    // Starts with a record that no header precedes: it counts as a measure but opens no sequence,
    // which gives 2 sequences and 1 + 2 + 2 = 5 measures.
    write(path("b.2.dat"), record(1, 2) + SmallRaw + SmallRaw);
    // The second header stops after 10 of its 42 bytes, so the damage starts right after the 54
    // good bytes.
    write(path("bad.dat"), SmallRaw + header().left(10));
    write(path("c.dat"), {});

    // The damaged file comes second, so the two after it show that the run goes on.
    const Outcome r = run(m_convert, {path("a.dat"), path("bad.dat"), path("b.2.dat"), path("c.dat")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(readAll(path("a.csv")), SmallCsv);
    EXPECT_EQ(readAll(path("b.csv")), "0000001;0000002\r\n" + SmallCsv + SmallCsv);
    EXPECT_EQ(readAll(path("c.csv")), QByteArray());
    EXPECT_EQ(readAll(path("bad.csv")), SmallCsv);  // every complete line is kept

    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fatal because the lines are indexed below. The damaged file has its line too, at index 1.
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("a.dat : 1 séquence(s), 2 mesure(s) -> ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("a.csv")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("b.2.dat : 2 séquence(s), 5 mesure(s) -> ")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("c.dat : 0 séquence(s), 0 mesure(s)")));

    // The damage is reported with the file and the offset where it starts.
    EXPECT_TRUE(r.err.contains(QStringLiteral("bad.dat : endommagé à l'octet 54."))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("a.dat")));

    // The CSV files of the first run are still there: converting again replaces them without
    // complaint.
    const Outcome whole = run(m_convert, {path("a.dat"), path("c.dat")});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.err.isEmpty());
}

TEST_F(KavornConvert, OutputDirectoryAndNameClashes)
{
    write(path("vol.1.dat"), SmallRaw);
    write(path("vol.2.dat"), record(7, 7));

    // vol.1.dat and vol.2.dat both map to vol.csv: the second is refused
    // rather than silently replacing the first one's CSV.
    const Outcome clash = run(m_convert, {QStringLiteral("--output-dir"), path("out"), path("vol.1.dat"),
                                          path("vol.2.dat"), path("vol.1.dat")});
    EXPECT_EQ(clash.exitCode, 1);
    // The folder "out" did not exist before the run: the converter makes it.
    EXPECT_EQ(readAll(path("out/vol.csv")), SmallCsv);
    EXPECT_FALSE(QFile::exists(path("vol.csv")));
    EXPECT_TRUE(clash.err.contains(QStringLiteral("vol.2.dat : non converti"))) << clash.err.toStdString();
    // The same input given twice is reported on the standard output and not as an error; the exit
    // code 1 comes from vol.2.dat.
    EXPECT_TRUE(clash.out.contains(QStringLiteral("vol.1.dat : déjà converti"))) << clash.out.toStdString();

    // Relative names, from the files' own folder.
    const Outcome relative = run(m_convert, {QStringLiteral("vol.2.dat")}, m_dir.path());
    EXPECT_EQ(relative.exitCode, 0) << relative.err.toStdString();
    // Alone in its run, vol.2.dat may take the name vol.csv: the clash is between inputs of one
    // run.
    EXPECT_EQ(readAll(path("vol.csv")), "0000007;0000007\r\n");
}

TEST_F(KavornConvert, RefusesToOverwriteItsInputAndExplainsUsage)
{
    // An input already named .csv maps to itself as output, so writing the result would destroy
    // the raw data.
    write(path("data.csv"), SmallRaw);
    const Outcome self = run(m_convert, {path("data.csv")});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_EQ(readAll(path("data.csv")), SmallRaw);
    EXPECT_TRUE(self.err.contains(QStringLiteral("refusée"))) << self.err.toStdString();

    const Outcome missing = run(m_convert, {path("absent.dat")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("absent.dat")));

    const Outcome help = run(m_convert, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--output-dir")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("vol.1.dat donne vol.csv")));

    // No file at all and an unknown option are usage errors, told apart from a failed conversion
    // by code 2.
    EXPECT_EQ(run(m_convert, {}).exitCode, 2);
    EXPECT_EQ(run(m_convert, {QStringLiteral("--no-such-option"), path("data.csv")}).exitCode, 2);
}

#ifdef Q_OS_UNIX
// What is no regular file is refused before it is opened: a pipe without a
// writer would hold the program for ever, a device never ends.
TEST_F(KavornConvert, RefusesWhatIsNoRegularFile)
{
    ASSERT_TRUE(makeNamedPipe(path("pipe.dat")));
    // The empty name gives the temporary folder itself, which covers the refusal of a folder.
    const Outcome r = run(m_convert, {path("pipe.dat"), QStringLiteral("/dev/zero"), path("")});
    EXPECT_EQ(r.exitCode, 1);
    for (const QString& refused : {path("pipe.dat"), QStringLiteral("/dev/zero")})
        EXPECT_TRUE(r.err.contains(QStringLiteral("« %1 » n'est pas un fichier ordinaire").arg(refused)))
            << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("est un dossier"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

// A CSV that cannot be written, beside its raw file, gives the system's reason.
TEST_F(KavornConvert, AFailedWriteSaysWhy)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    write(path("full.dat"), SmallRaw);
    // The CSV's name leads to a device that opens normally and then fails each write for want of
    // room, so the error comes while writing and not on opening.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path("full.csv")));  // a disk with no room left
    const Outcome r = run(m_convert, {path("full.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("L'écriture du fichier CSV « %1 » a échoué (il n'y a plus de place sur "
                                              "le disque).")
                                   .arg(path("full.csv"))))
        << r.err.toStdString();
    // The system's own wording must not show through beside the French sentence.
    EXPECT_FALSE(r.err.contains(qt_error_string(ENOSPC))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown error"))) << r.err.toStdString();
    EXPECT_EQ(readAll(path("full.dat")), SmallRaw);
}

// An output folder that cannot be made says why, in French.
TEST_F(KavornConvert, AnOutputFolderThatCannotBeMadeSaysWhy)
{
    write(path("small.dat"), SmallRaw);
    write(path("taken"), "a file, not a folder");
    // "taken" is a plain file, so no folder can be made below it. The code is 2, not the 1 of a
    // file that fails.
    const Outcome r = run(m_convert, {QStringLiteral("--output-dir"), path("taken/out"), path("small.dat")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("impossible de créer le dossier de sortie « %1 » : une partie du chemin "
                                              "n'est pas un dossier.")
                                   .arg(path("taken/out"))))
        << r.err.toStdString();
}
#endif

TEST_F(KavornConvert, ConvertsMemoriesSavedByTheSimulator)
{
    const QString sim = program("KAVORN_SIM");
    if (sim.isEmpty() || !QFile::exists(sim))
        GTEST_SKIP() << "KAVORN_SIM is not set or kavorn-sim is not built yet";

    struct Case {
        int records;
        int seed;
    };
    // Zero records is the edge case; the seed also sets the files of the three runs apart.
    const Case cases[] = {{0, 1}, {1000, 2}, {60000, 3}};
    for (const Case& c : cases) {
        const QString raw = path(QStringLiteral("sim%1.dat").arg(c.seed));
        // The simulator writes its memory at start-up, prints its device
        // on the first line, then serves until it is told to stop.
        QProcess made;
        made.start(sim, {QStringLiteral("--records"), QString::number(c.records), QStringLiteral("--seed"),
                         QString::number(c.seed), QStringLiteral("--save-memory"), raw});
        bool ready = made.waitForStarted(30000);
        // Loops until a whole line has arrived, as one read may bring only part of it. A simulator
        // that ends or stays silent for 30 seconds makes ready false.
        while (ready && !made.canReadLine())
            ready = made.waitForReadyRead(30000);
        // Stopped before ready is checked, so that a failed assertion does not leave it running.
        made.terminate();
        made.waitForFinished(30000);
        ASSERT_TRUE(ready) << made.readAllStandardError().toStdString();
        const qint64 rawSize = QFileInfo(raw).size();

        const Outcome r = run(m_convert, {raw});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        // The counts printed must account for every byte of the raw file, and
        // the CSV must hold four lines per sequence and one per measure.
        const QRegularExpression counts(QStringLiteral("(\\d+) séquence\\(s\\), (\\d+) mesure\\(s\\)"));
        const QRegularExpressionMatch m = counts.match(r.out);
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
        const qint64 sequences = m.captured(1).toLongLong();
        const qint64 measures = m.captured(2).toLongLong();
        // A header takes 42 bytes and a record 6, two values of 3 bytes: SmallRaw gives 42 + 12 =
        // 54.
        EXPECT_EQ(42 * sequences + 6 * measures, rawSize);
        EXPECT_GE(rawSize, 6 * qint64(c.records));

        const QByteArray csv = readAll(path(QStringLiteral("sim%1.csv").arg(c.seed)));
        EXPECT_EQ(csv.count("\r\n"), 4 * sequences + measures);
        EXPECT_EQ(csv.count("Time : "), sequences);
        // No line ends with a bare LF.
        EXPECT_EQ(csv.count('\n'), csv.count("\r\n"));
    }
}

}  // namespace
