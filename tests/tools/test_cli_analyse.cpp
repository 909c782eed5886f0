// kavorn-cli analyse run as a separate program (KAVORN_CLI) on a converted
// file holding a made-up recording of the total eclipse of 8 April 2024 at
// Erie (support/RecordedEclipse.h) and a sequence of a day without eclipse.

#include "core/eclipse/LocalCircumstances.h"

#include "support/ProgramRun.h"
#include "support/RecordedEclipse.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

using namespace kavorn;

namespace {

using CliRun = test::ProgramRun;

// Starts the program KAVORN_CLI names and hands the process to finishProgram, which yields the
// exit code and both outputs the tests compare. The child inherits the test's environment and
// working directory, so the tests name files by their path in a temporary directory.
CliRun cli(const QStringList& arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("KAVORN_CLI"), arguments);
    return test::finishProgram(p);
}

using test::ErieEclipse;
constexpr double Latitude = ErieEclipse::Latitude, Longitude = ErieEclipse::Longitude;
// Seconds the recorder's clock is ahead: recorded time = true time + 37.5, so a contact at
// 19:10:00 true is recorded at 19:10:37.5. The text test looks for "+3" at the head of the printed
// offset, so another tens digit or a negative value here breaks it.
constexpr double ClockOffset = 37.5;

// One recording serves the whole suite: SetUpTestSuite writes it once and the tests only read it,
// comparing what the program prints with the contacts kept in `local`. Contacts and the cloud are
// in true time; recordedTime and recordedInstant move them to the recorder's clock, which is what
// the program reads and prints for measured instants.
class CliAnalyse : public testing::Test {
protected:
    // The order matters: path() dereferences s_dir, and the recording's bounds and cloud() read
    // the contacts in `local`, so both are set before anything else.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        local = ErieEclipse().local;
        // From 25 minutes before the second contact to 25 minutes after the
        // third: a window shorter than the eclipse.
        test::EclipseRecording r = ErieEclipse::recording(ErieEclipse::seconds(*local.second) - 1500,
                                                          ErieEclipse::seconds(*local.third) + 1500, ClockOffset);
        // A cloud of a minute, 60 % of the light lost, ten minutes before C2.
        r.clouds = {cloud()};
        // The second sequence, dated two days after the eclipse, is what makes a run over the
        // whole file report a problem and exit with 1.
        const QByteArray bytes = test::convertedWithDayWithoutEclipse(r, QDate(2024, 4, 10));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes may still be in QFile's buffer here; `f` closes when this function returns,
        // before the first test starts the program.
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Deleting the QTemporaryDir also removes the folder and the recording in it.
    static void TearDownTestSuite() { delete s_dir; }
    static QString path() { return s_dir->filePath(QStringLiteral("erie.csv")); }
    // Both the recording and the tests' expectations take the cloud from here, so they cannot
    // drift apart. It depends on `local` and has no meaning before SetUpTestSuite has filled it.
    static test::Cloud cloud()
    {
        return {.start = ErieEclipse::seconds(*local.second) - 600, .length = 60, .loss = 0.6};
    }
    // Recorded time of day of a true instant, "HH:MM:SS".
    static QString recordedTime(double trueSeconds)
    {
        // The format drops the fraction instead of rounding it: 69000 s true becomes 69037.5 s and
        // reads "19:10:37". The text can thus be up to a second early, which the margins of the
        // excluded stretches below allow for. Being a QTime, it wraps at midnight.
        return QTime(0, 0).addMSecs(qRound64((trueSeconds + ClockOffset) * 1000)).toString(QStringLiteral("HH:mm:ss"));
    }
    // Keeps the milliseconds and the date, unlike recordedTime, for comparison with the instants
    // in the JSON.
    static QDateTime recordedInstant(double trueSeconds)
    {
        return QDateTime(ErieEclipse::day(), QTime(0, 0), Qt::UTC)
            .addMSecs(qRound64((trueSeconds + ClockOffset) * 1000));
    }

    static inline QTemporaryDir* s_dir = nullptr;
    // Predicted contacts at Erie in true time, without the clock offset.
    static inline LocalCircumstances local;
};

// Analyses both sequences in one run and checks one JSON object per line: the first with a full
// fit, the second with only a problem to tell.
TEST_F(CliAnalyse, JsonGivesTheFitOfEachSequence)
{
    const CliRun run = cli({"analyse", path(), "--hemispheres", "NW", "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();  // the second sequence has no eclipse
    // Skipping empty parts drops the piece after the final newline, so the count is that of the
    // JSON lines.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();

    const QJsonObject o = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    // Presence is checked apart from the values, because a missing key reads as 0 or an empty
    // string below and would not be named.
    for (const char* field :
         {"sequence", "date", "latitude", "longitude", "eclipse_type", "predicted", "clock_offset_seconds",
          "clock_offset_uncertainty_seconds", "measured", "residual_rms", "baseline", "problem"})
        EXPECT_TRUE(o.contains(QLatin1String(field))) << field;
    EXPECT_EQ(o.value("sequence").toInt(), 1);
    EXPECT_EQ(o.value("date").toString(), "2024-04-08");
    EXPECT_NEAR(o.value("latitude").toDouble(), Latitude, 1e-4);
    EXPECT_NEAR(o.value("longitude").toDouble(), Longitude, 1e-4);
    EXPECT_EQ(o.value("eclipse_type").toString(), "totale");
    EXPECT_TRUE(o.value("problem").isNull());
    const QJsonObject predicted = o.value("predicted").toObject();
    // Compared to the millisecond: predictions stay in true time, whereas the measured contacts
    // further down carry the clock offset.
    EXPECT_EQ(predicted.value("c2").toString(), local.second->ut.toString(Qt::ISODateWithMs));
    EXPECT_EQ(predicted.value("c4").toString(), local.last->ut.toString(Qt::ISODateWithMs));
    EXPECT_NEAR(o.value("clock_offset_seconds").toDouble(), ClockOffset, 0.3);
    EXPECT_GT(o.value("clock_offset_uncertainty_seconds").toDouble(), 0);
    const QJsonObject measured = o.value("measured").toObject();
    const QDateTime c2 = QDateTime::fromString(measured.value("c2").toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(c2.isValid());
    // msecsTo is positive when the measured contact is later than the predicted one, the same sign
    // as ClockOffset; 37.0 to 38.0 s passes.
    EXPECT_NEAR(local.second->ut.msecsTo(c2) / 1000.0, ClockOffset, 0.5);
    EXPECT_FALSE(measured.value("minimum").isNull());
    EXPECT_EQ(o.value("baseline").toObject().value("law").toString(), "line");
    // The recording starts 1500 s before the second contact, when the partial phase has already
    // begun.
    EXPECT_TRUE(o.value("cut_at_start").toBool());
    // The cloud, found by the fit.
    const QJsonArray excluded = o.value("excluded").toArray();
    ASSERT_EQ(excluded.size(), 1) << lines[0].toStdString();
    const QJsonObject found = excluded[0].toObject();
    EXPECT_EQ(found.value("source").toString(), "fit");
    const QDateTime from = QDateTime::fromString(found.value("from").toString(), Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(found.value("to").toString(), Qt::ISODateWithMs);
    const test::Cloud c = cloud();
    // Centre and tolerance together accept a start from 1 s before the cloud to 1 s after its
    // edge: with an edge of 4 s, 2 ± 3 gives -1 to 5 s.
    EXPECT_NEAR(recordedInstant(c.start).msecsTo(from) / 1000.0, c.edge / 2, c.edge / 2 + 1);
    // The same range mirrored: the operands are swapped so that an end earlier than the cloud's
    // counts as positive.
    EXPECT_NEAR(to.msecsTo(recordedInstant(c.start + c.length)) / 1000.0, c.edge / 2, c.edge / 2 + 1);

    const QJsonObject missed = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(missed.value("sequence").toInt(), 2);
    EXPECT_EQ(missed.value("problem").toString(), QStringLiteral("Aucune éclipse de Soleil connue le 10/04/2024."));
    EXPECT_TRUE(missed.value("clock_offset_seconds").isNull());
    EXPECT_EQ(o.value("hemispheres").toString(), "NW");
    EXPECT_EQ(o.value("hemispheres_source").toString(), "given");
    // Numbers as rounded, without a binary tail (0.7000000000000001).
    EXPECT_FALSE(lines[0].contains(QStringLiteral("00000000"))) << lines[0].toStdString();
    // The raw line is searched, as parsing it into doubles would lose the digits as written. Runs
    // of nines are the other form of the tail, as in 0.6999999999999999.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("99999999"))) << lines[0].toStdString();
}

// Erie lies west of Greenwich: without --hemispheres the curve tells them
// (north-east, the old default, had the Sun under the horizon), in the JSON
// and in the text.
TEST_F(CliAnalyse, HemispheresDeducedWhenNotGiven)
{
    // Limiting the run to sequence 1 leaves out the day without eclipse, hence exit code 0 where
    // the whole file gives 1.
    const CliRun run = cli({"analyse", path(), "--sequence", "1", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_TRUE(o.value("problem").isNull()) << run.out.toStdString();
    EXPECT_EQ(o.value("hemispheres").toString(), "NW");
    EXPECT_EQ(o.value("hemispheres_source").toString(), "deduced");
    EXPECT_NEAR(o.value("clock_offset_seconds").toDouble(), ClockOffset, 0.3);

    const CliRun text = cli({"analyse", path(), "--sequence", "1"});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("W, hémisphères déduits de la courbe\n"))) << text.out.toStdString();

    const CliRun help = cli({"analyse", "--help"});
    EXPECT_FALSE(help.out.contains(QStringLiteral("(NE)"))) << help.out.toStdString();
}

// The JSON test gets the law "line" when none is asked for, so the atmosphere's baseline appearing
// here shows that --baseline took effect.
TEST_F(CliAnalyse, TextOfOneSequenceAndForcedBaseline)
{
    const CliRun run = cli({"analyse", path(), "--sequence", "1", "--hemispheres", "NW", "--baseline", "extinction",
                            "--limb-darkening", "0.6"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Séquence 1 :\n  Éclipse totale du 08/04/2024")))
        << run.out.toStdString();
    // Only the sign and the tens digit are matched, leaving the fit free to vary in the decimals.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Décalage de l'horloge : +3"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Ligne de base (atmosphère)"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("C2 : mesuré "))) << run.out.toStdString();
}

// Stretches given with --exclude are left out and listed as asked; the fit
// finds nothing more when the cloud is one of them.
TEST_F(CliAnalyse, ExcludedStretchesAreListed)
{
    const test::Cloud c = cloud();
    // Two seconds on each side cover the whole cloud even after recordedTime has cut up to a
    // second off the end; a remainder left in the curve could be found by the fit as a third
    // stretch.
    const QString cloudSpan = recordedTime(c.start - 2) + QStringLiteral("-") + recordedTime(c.start + c.length + 2);
    const double c3 = ErieEclipse::seconds(*local.third);
    // Appending ".25" to whole seconds tests that fractions are accepted; the 250 ms are read back
    // below. The stretch lies 600 to 660 s after the third contact, inside the 1500 s recorded
    // there.
    const QString late = recordedTime(c3 + 600) + QStringLiteral(".25-") + recordedTime(c3 + 660);
    const CliRun run = cli({"analyse", path(), "--sequence", "1", "--hemispheres", "NW", "--exclude", cloudSpan,
                            "--exclude", late, "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_NEAR(o.value("clock_offset_seconds").toDouble(), ClockOffset, 0.3);
    const QJsonArray excluded = o.value("excluded").toArray();
    ASSERT_EQ(excluded.size(), 2) << run.out.toStdString();
    const QJsonObject first = excluded[0].toObject(), second = excluded[1].toObject();
    EXPECT_EQ(first.value("source").toString(), "option");
    // Built from the very text given on the command line, since recordedInstant would keep the
    // fraction which that text has lost.
    const QDateTime given(ErieEclipse::day(), QTime::fromString(recordedTime(c.start - 2)), Qt::UTC);
    EXPECT_EQ(first.value("from").toString(), given.toString(Qt::ISODateWithMs));
    EXPECT_EQ(QDateTime::fromString(second.value("from").toString(), Qt::ISODateWithMs).time().msec(), 250);
    EXPECT_EQ(second.value("source").toString(), "option");

    const CliRun text = cli({"analyse", path(), "--sequence", "1", "--hemispheres", "NW", "--exclude", cloudSpan});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Laissé de côté : %1.00 à ").arg(recordedTime(c.start - 2))))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("(demandé)"))) << text.out.toStdString();
}

// The notes file beside the recording: its "oui" intervals are left out as
// the notes' (the fit then finds nothing more), --no-notes leaves the fit to
// find the cloud alone, and a notes file that cannot be read is said with its
// line while the sequence is still analysed.
TEST_F(CliAnalyse, NotesFileIntervalsAreLeftOut)
{
    // The program finds the notes by the recording's name and folder, so the test works on a copy:
    // notes written beside the shared file would change the other tests' results.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("erie.csv"));
    ASSERT_TRUE(QFile::copy(path(), copy));
    const test::Cloud c = cloud();
    const QString from = recordedTime(c.start - 2), to = recordedTime(c.start + c.length + 2);
    // Opening with WriteOnly truncates, so a second call replaces the earlier notes. The file
    // closes on return, before the program reads it. A failed ASSERT leaves only the lambda, not
    // the test.
    const auto writeNotes = [&](const QByteArray& text) {
        QFile notes(dir.filePath(QStringLiteral("erie.notes.csv")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        ASSERT_EQ(notes.write(text), text.size());
    };
    // The first row quotes a note holding a semicolon, the column separator. The second has no end
    // and says "non", so it must add nothing to the excluded list, which stays at one entry.
    writeNotes(QStringLiteral("Séquence;Début TU;Fin TU;Exclure;Note\r\n1;").toUtf8() + from.toUtf8() + ";"
               + to.toUtf8() + ";oui;\"nuage; bas\"\r\n1;" + recordedTime(c.start + 300).toUtf8()
               + QStringLiteral(";;non;C2 bientôt\r\n").toUtf8());
    const QStringList analyse{"analyse", copy, "--sequence", "1", "--hemispheres", "NW", "--json"};

    const CliRun noted = cli(analyse);
    EXPECT_EQ(noted.exitCode, 0) << noted.err.toStdString();
    QJsonObject o = QJsonDocument::fromJson(noted.out.toUtf8()).object();
    EXPECT_NEAR(o.value("clock_offset_seconds").toDouble(), ClockOffset, 0.3);
    QJsonArray excluded = o.value("excluded").toArray();
    ASSERT_EQ(excluded.size(), 1) << noted.out.toStdString();
    EXPECT_EQ(excluded[0].toObject().value("source").toString(), "notes");
    const QDateTime given(ErieEclipse::day(), QTime::fromString(from), Qt::UTC);
    EXPECT_EQ(excluded[0].toObject().value("from").toString(), given.toString(Qt::ISODateWithMs));

    // The valid notes are still in place, so the source changing from "notes" to "fit" is the
    // option's doing.
    const CliRun ignored = cli(analyse + QStringList{"--no-notes"});
    EXPECT_EQ(ignored.exitCode, 0) << ignored.err.toStdString();
    o = QJsonDocument::fromJson(ignored.out.toUtf8()).object();
    excluded = o.value("excluded").toArray();
    ASSERT_EQ(excluded.size(), 1) << ignored.out.toStdString();
    EXPECT_EQ(excluded[0].toObject().value("source").toString(), "fit");

    writeNotes(QStringLiteral("Séquence;Début TU;Fin TU;Exclure;Note\r\n1;").toUtf8() + from.toUtf8() + ";"
               + to.toUtf8() + QStringLiteral(";peut-être;nuage\r\n").toUtf8());
    const CliRun unreadable = cli(analyse);
    EXPECT_EQ(unreadable.exitCode, 0) << unreadable.err.toStdString();
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("erie.notes.csv"))
                && unreadable.err.contains(QStringLiteral("à la ligne 2")))
        << unreadable.err.toStdString();
    o = QJsonDocument::fromJson(unreadable.out.toUtf8()).object();
    EXPECT_EQ(o.value("excluded").toArray().at(0).toObject().value("source").toString(), "fit");
}

// Each case must leave standard output empty and name the refused value on standard error. Wrong
// use exits with 2, a missing file with 1. The stretches cover a lone time, equal ends, 61 minutes
// and ends in reverse order.
TEST_F(CliAnalyse, WrongUseAndUnreadableFile)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"analyse"}, 2, "il manque le fichier CSV"},
        {{"analyse", path(), "--hemispheres", "NX"}, 2, "--hemispheres : « NX »"},
        {{"analyse", path(), "--sequence", "9"}, 2, "le fichier n'a pas de séquence 9"},
        {{"analyse", path(), "--limb-darkening", "1.5"}, 2, "--limb-darkening : « 1.5 »"},
        {{"analyse", path(), "--limb-darkening", "nan"}, 2, "--limb-darkening : « nan »"},
        {{"analyse", path(), "--exclude", "12:00:00"}, 2, "--exclude : « 12:00:00 »"},
        {{"analyse", path(), "--exclude", "12:00:00-12:00:00"}, 2, "--exclude : « 12:00:00-12:00:00 »"},
        {{"analyse", path(), "--exclude", "12:61:00-13:00:00"}, 2, "--exclude : « 12:61:00-13:00:00 »"},
        {{"analyse", path(), "--exclude", "13:00:00-12:00:00"}, 2, "--exclude : « 13:00:00-12:00:00 »"},
        {{"analyse", path(), "--baseline", "curve"}, 2, "--baseline : « curve »"},
        {{"analyse", path() + QStringLiteral(".absent")}, 1, ".absent"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.message;
    }
}

}  // namespace
