// kavorn-cli run as a separate program (KAVORN_CLI) against the simulated
// instrument on a pseudo-terminal (KAVORN_SIM). The simulator's log tells
// what reached the instrument, and what did not.

#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/EclipseWindow.h"
#include "core/files/Converter.h"
#include "core/files/NotesFile.h"
#include "core/protocol/TimeTexts.h"
#include "support/FileSizeLimit_posix.h"
#include "support/ProgramRun.h"
#include "support/PublishedContacts.h"
#include "support/RawFixture.h"
#include "support/SilentPty_posix.h"
#include "support/SimProcess.h"
#include "support/SunsetAlmanac.h"
#include "support/TestShares.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace kavorn;

namespace {

using Run = test::ProgramRun;
using test::finishProgram;

// The paces of the runs that sit through the protocol's waits: the port
// search's passes and the silence of a stream at a tenth, a transfer's end
// and stall at a quarter (0.5 s and 1.25 s: a loaded machine pausing the simulator
// must not look like the end of a dump).
constexpr double SearchPace = 0.1;
constexpr double DumpPace = 0.25;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The commands the instrument received ("$..." lines of the log), in order.
// A greeting sent again before the instrument answered the first is the port
// search probing once more (at a tenth of the pace it probes every 50 ms, and
// a loaded machine may answer later than that): it counts once.
QStringList commandsIn(const QStringList& log)
{
    const QString greeting = QStringLiteral("$#\\r\\n");
    QStringList commands;
    for (const QString& line : log)
        if (line.startsWith(QLatin1Char('$'))
            && !(line == greeting && !commands.isEmpty() && commands.last() == greeting))
            commands << line;
    return commands;
}

// kavorn-cli may exit before the simulator has read its last command (the
// goodbye is written just before the port closes): waits until the log holds
// at least `count` commands, 5 s at most, then returns them.
QStringList settledCommands(const test::SimProcess& sim, qsizetype count)
{
    QDeadlineTimer deadline(5000);
    QStringList commands = commandsIn(sim.logLines());
    while (commands.size() < count && !deadline.hasExpired()) {
        QThread::msleep(5);
        commands = commandsIn(sim.logLines());
    }
    return commands;
}

// Sets up a process for kavorn-cli that sees only `ports` (never the
// machine's own serial ports) and works in `dir`; `pace` below 1 shortens
// the protocol's waits (probe passes, silences, the end of a transfer) for
// the tests that sit through them.
void prepare(QProcess& p, const QStringList& args, const QString& ports, const QString& dir, double pace = 1)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVORN_NO_SYSTEM_PORTS"), QStringLiteral("1"));
    env.insert(QStringLiteral("KAVORN_EXTRA_PORTS"), ports);
    if (pace < 1)
        env.insert(QStringLiteral("KAVORN_TEST_PACE"), QString::number(pace));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProgram(qEnvironmentVariable("KAVORN_CLI"));
    p.setArguments(args);
}

// Runs kavorn-cli to its end. Standard input is an empty pipe, not a terminal.
Run cli(const QStringList& args, const QString& ports, const QString& dir, int timeoutMs = 30000, double pace = 1)
{
    QProcess p;
    prepare(p, args, ports, dir, pace);
    p.start();
    if (!p.waitForStarted())
        return {-1, {}, QStringLiteral("kavorn-cli did not start")};
    p.closeWriteChannel();
    return finishProgram(p, timeoutMs);
}

// The data lines of a stream, checked line by line: "stamp;light" and
// consecutive stamps. Returns how many there are (-1 when one is malformed).
int checkReadings(const QList<QByteArray>& lines, const QByteArray& ending)
{
    static const QRegularExpression reading(QStringLiteral("^(\\d+);(\\d+)$"));
    qint64 previous = -1;
    for (const QByteArray& line : lines) {
        if (!line.endsWith(ending))
            return -1;
        const QRegularExpressionMatch m = reading.match(QString::fromLatin1(line.chopped(ending.size())));
        if (!m.hasMatch())
            return -1;
        const qint64 stamp = m.captured(1).toLongLong();
        if (previous >= 0 && stamp != previous + 1)
            return -1;
        previous = stamp;
    }
    return int(lines.size());
}

// "N mesure(s) reçue(s)" on standard error.
int readingsReported(const QString& err)
{
    static const QRegularExpression count(QStringLiteral("(\\d+) mesure\\(s\\) reçue\\(s\\)"));
    const QRegularExpressionMatch m = count.match(err);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Lines with their ending kept.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype at; (at = bytes.indexOf('\n', from)) >= 0; from = at + 1)
        lines << bytes.mid(from, at + 1 - from);
    if (from < bytes.size())
        lines << bytes.mid(from);
    return lines;
}

}  // namespace

class TestCliE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KAVORN_CLI") || test::SimProcess::executable().isEmpty())
            QSKIP("KAVORN_CLI and KAVORN_SIM are set by ctest");
        QVERIFY(m_dir.isValid());
    }

    // Help, version and usage errors never touch a port.
    void helpAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");  // in standard output, or standard error for a failure

        QTest::newRow("global help") << QStringList{"--help"} << 0 << "Codes de sortie";
        for (const char* command : {"ports", "status", "set-window", "download", "erase", "stream", "eclipse"})
            QTest::newRow(command) << QStringList{command, "--help"} << 0
                                   << QStringLiteral("Utilisation : kavorn-cli %1").arg(command);
        QTest::newRow("convert") << QStringList{"convert", "--help"} << 0 << "vol.1.dat donne vol.csv";
        QTest::newRow("help before command") << QStringList{"--help", "erase"} << 0 << "Utilisation : kavorn-cli erase";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "kavorn-cli ";
        QTest::newRow("command version") << QStringList{"download", "--version"} << 0 << "kavorn-cli ";
        QTest::newRow("no command") << QStringList{} << 2 << "aucune commande";
        QTest::newRow("unknown command") << QStringList{"format"} << 2 << "commande inconnue « format »";
        QTest::newRow("unknown option") << QStringList{"status", "--verbose"} << 2 << "option inconnue « --verbose »";
        QTest::newRow("missing value") << QStringList{"stream", "--csv"} << 2 << "il manque une valeur après « --csv »";
        QTest::newRow("bad seconds") << QStringList{"stream", "--seconds", "-3"} << 2 << "--seconds";
        QTest::newRow("no file") << QStringList{"download"} << 2 << "il manque le nom du fichier";
        QTest::newRow("two files") << QStringList{"download", "a.dat", "b.dat"} << 2 << "un seul fichier";
        QTest::newRow("stray argument") << QStringList{"status", "now"} << 2 << "argument en trop « now »";
        const auto eclipse = [](const char* date, const char* lat, const char* lon) {
            return QStringList{"eclipse", "--date", date, "--lat", lat, "--lon", lon};
        };
        QTest::newRow("no eclipse that day") << eclipse("2026-08-13", "42", "-3") << 2
                                             << "aucune éclipse de Soleil connue le 2026-08-13 ; la suivante est le "
                                                "2027-02-06 (annulaire)";
        QTest::newRow("date written otherwise") << eclipse("12/08/2026", "42", "-3") << 2 << "--date : « 12/08/2026 »";
        QTest::newRow("latitude past the pole") << eclipse("2026-08-12", "91", "-3") << 2 << "--lat : « 91 »";
        QTest::newRow("longitude with a latitude's letter")
            << eclipse("2026-08-12", "42", "3N") << 2 << "--lon : « 3N »";
        QTest::newRow("margin in hours") << eclipse("2026-08-12", "42", "-3") + QStringList{"--margin", "1h"} << 2
                                         << "--margin : « 1h »";
        QTest::newRow("no longitude") << QStringList{"eclipse", "--date", "2026-08-12", "--lat", "42"} << 2
                                      << "l'option --lon est obligatoire";

        // Numbers that are not finite read as numbers to Qt and pass every
        // comparison: each is refused where it is typed.
        for (const char* notFinite : {"nan", "NaN", "inf", "-inf"}) {
            QTest::newRow(qPrintable(QStringLiteral("height %1").arg(notFinite)))
                << eclipse("2026-08-12", "42", "-3") + QStringList{"--height", notFinite} << 2
                << QStringLiteral("--height : « %1 » n'est pas une altitude").arg(notFinite);
            QTest::newRow(qPrintable(QStringLiteral("height %1 with set-window").arg(notFinite)))
                << eclipse("2026-08-12", "42.06", "-3.52") + QStringList{"--height", notFinite, "--set-window"} << 2
                << QStringLiteral("--height : « %1 »").arg(notFinite);
            QTest::newRow(qPrintable(QStringLiteral("latitude %1").arg(notFinite)))
                << eclipse("2026-08-12", notFinite, "-3") << 2 << QStringLiteral("--lat : « %1 »").arg(notFinite);
            QTest::newRow(qPrintable(QStringLiteral("seconds %1").arg(notFinite)))
                << QStringList{"stream", "--seconds", notFinite} << 2 << "--seconds";
        }
        QTest::newRow("margin nan") << eclipse("2026-08-12", "42", "-3") + QStringList{"--margin", "nan"} << 2
                                    << "--margin : « nan »";
        QTest::newRow("latitude of 400 digits")
            << eclipse("2026-08-12", QByteArray(400, '9').constData(), "-3") << 2 << "--lat : « 999";

        // A name that cannot be written is refused before the port is opened.
        QTest::newRow("empty file name") << QStringList{"download", ""} << 2
                                         << "le nom du fichier .dat à écrire est vide ; rien n'a été transféré";
        QTest::newRow("blank file name") << QStringList{"download", "  "} << 2 << "est vide";
        QTest::newRow("folder as file name")
            << QStringList{"download", m_dir.path()} << 2 << QStringLiteral("« %1 » est un dossier").arg(m_dir.path());
        QTest::newRow("name ending in a slash") << QStringList{"download", "nuit/"} << 2 << "« nuit/ » est un dossier";
        QTest::newRow("missing folder")
            << QStringList{"download", "absent/nuit.dat"} << 2
            << QStringLiteral("le dossier « %1 » n'existe pas").arg(QDir(m_dir.path()).filePath("absent"));

        // Days the instrument cannot hold (its headers keep two digits of the year).
        const auto window = [](const char* day) {
            return QStringList{"set-window", "--day", day, "--start", "10:00:00", "--duration", "01:00:00"};
        };
        for (const char* day : {"01/01/0001", "31/12/1999", "01/01/2100", "31/12/9999"})
            QTest::newRow(qPrintable(QStringLiteral("day %1").arg(day)))
                << window(day) << 2
                << QStringLiteral(
                       "--day : le photomètre ne peut pas tenir le jour « %1 » : il accepte les jours du "
                       "01/01/2000 au 31/12/2099")
                       .arg(day);

        // An option given twice is refused rather than the last one winning.
        const QString twice = QStringLiteral("l'option « --%1 » est donnée plusieurs fois");
        QTest::newRow("day twice") << window("01/08/2027") + QStringList{"--day", "02/08/2027"} << 2
                                   << twice.arg("day");
        QTest::newRow("flag twice") << QStringList{"status", "--json", "--json"} << 2 << twice.arg("json");
        QTest::newRow("short and long names") << QStringList{"erase", "-y", "--yes"} << 2 << twice.arg("yes");
        QTest::newRow("height twice") << eclipse("2026-08-12", "42", "-3") + QStringList{"--height", "1", "--height=2"}
                                      << 2 << twice.arg("height");
        QTest::newRow("force twice") << QStringList{"download", "x.dat", "--force", "--force"} << 2
                                     << twice.arg("force");
        QTest::newRow("seconds twice") << QStringList{"stream", "--seconds", "1", "--seconds", "2"} << 2
                                       << twice.arg("seconds");
        QTest::newRow("port twice before the command")
            << QStringList{"--port", "/dev/a", "--port", "/dev/b", "status"} << 2 << twice.arg("port");
        QTest::newRow("port before and after the command")
            << QStringList{"--port", "/dev/a", "status", "--port", "/dev/b"} << 2 << twice.arg("port");
        QTest::newRow("output folder twice")
            << QStringList{"convert", "-o", "a", "--output-dir", "b", "x.dat"} << 2 << twice.arg("output-dir");
    }
    void helpAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        test::SilentPty port;
        QVERIFY(!port.path().isEmpty());
        const Run r = cli(args, port.path(), m_dir.path());
        QCOMPARE(r.exitCode, exitCode);
        const QString& shown = exitCode == 0 ? r.out : r.err;
        QVERIFY2(shown.contains(expected), qPrintable(r.out + r.err));
        QCOMPARE(port.drain(), QByteArray());
    }

    void portsListsAndProbes()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "12", "--records", "10"}), qPrintable(sim.error()));
        test::SilentPty silent;
        const QString ports = sim.devicePath() + QDir::listSeparator() + silent.path();

        const Run listed = cli({"ports"}, ports, m_dir.path());
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.out, sim.devicePath() + "\n" + silent.path() + "\n");
        QVERIFY(commandsIn(sim.logLines()).isEmpty());

        const Run probed = cli({"ports", "--probe"}, ports, m_dir.path());
        QCOMPARE(probed.exitCode, 0);
        QCOMPARE(probed.out, sim.devicePath() + "\tPhotomètre n°12\n" + silent.path() + "\tpas de réponse\n");
        QCOMPARE(settledCommands(sim, 3), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));
        // The silent port was greeted but, being no instrument, gets no goodbye.
        const QByteArray toSilent = silent.drain();
        QVERIFY(toSilent.startsWith("$#\r\n"));
        QVERIFY2(!toSilent.contains("$Q"), toSilent.constData());

        const Run nobody = cli({"ports", "--probe"}, silent.path(), m_dir.path());
        QCOMPARE(nobody.exitCode, 3);
    }

    void statusAsTextAndJson()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "12", "--records", "400000", "--day", "20/12/2026", "--start", "22:45:00",
                            "--duration", "05:44:59"}),
                 qPrintable(sim.error()));

        const Run text = cli({"status"}, sim.devicePath(), m_dir.path());
        QCOMPARE(text.exitCode, 0);
        // 400000 of 1677680 records; 1277680 left at 100 a second; the window
        // runs past midnight.
        const QStringList expected{
            "Photomètre n°12 sur le port " + sim.devicePath(),
            "Enregistrements en mémoire : 400000",
            "Mémoire occupée : 23 %",
            "Il reste 03h 32mn 56s d'enregistrement",
            "Fenêtre de mesure :",
            "  jour    20/12/2026",
            "  début   22:45:00 TU",
            "  durée   05:44:59",
            "  fin     28:29:59 TU",
        };
        QCOMPARE(text.out.split('\n', Qt::SkipEmptyParts), expected);

        // Right after, with the port named: the first run released it.
        const Run json = cli({"status", "--json", "--port", sim.devicePath()}, QString(), m_dir.path());
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out.count('\n'), 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("port").toString(), sim.devicePath());
        QCOMPARE(o.value("instrument").toInt(), 12);
        QCOMPARE(o.value("records").toInt(), 400000);
        QCOMPARE(o.value("memory_percent").toInt(), 23);
        QCOMPARE(o.value("remaining_seconds").toInt(), 12776);
        QCOMPARE(o.value("remaining").toString(), "03:32:56");
        QCOMPARE(o.value("day").toString(), "20/12/2026");
        QCOMPARE(o.value("start").toString(), "22:45:00");
        QCOMPARE(o.value("start_seconds").toInt(), 81900);
        QCOMPARE(o.value("duration").toString(), "05:44:59");
        QCOMPARE(o.value("duration_seconds").toInt(), 20699);
        QCOMPARE(o.value("end").toString(), "28:29:59");

        const QStringList session{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"};
        QCOMPARE(settledCommands(sim, 2 * session.size()), session + session);
    }

    // Odd values from the instrument are shown as received and said: a
    // count that is not a number (counted as a full memory) or above the
    // memory, and window fields that are no day or time, never turned into
    // an end.
    void statusWithOddValues()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7", "--reply-field", "MEM=9999999", "--reply-field", "FD=1a/03/2015",
                            "--reply-field", "@=25:61:00", "--reply-field", "DR=09:99:99"}),
                 qPrintable(sim.error()));
        const Run text = cli({"status"}, sim.devicePath(), m_dir.path());
        QCOMPARE(text.exitCode, 0);
        const QStringList expected{
            "Photomètre n°7 sur le port " + sim.devicePath(),
            "Enregistrements en mémoire : 9999999  (plus que la mémoire)",
            "Mémoire occupée : 596 %",
            "Il reste 00h 00mn 00s d'enregistrement",
            "Attention : Le nombre d'enregistrements reçu du photomètre, 9999999, dépasse ce que sa mémoire peut "
            "contenir (1677680 enregistrements).",
            "Fenêtre de mesure :",
            "  jour    1a/03/2015  (non compris)",
            "  début   25:61:00 TU  (non compris)",
            "  durée   09:99:99  (non compris)",
            "  fin     inconnue (début ou durée non compris)",
        };
        QCOMPARE(text.out.split('\n', Qt::SkipEmptyParts), expected);
        QVERIFY2(!text.out.contains("36:41:39"), qPrintable(text.out));

        const Run json = cli({"status", "--json"}, sim.devicePath(), m_dir.path());
        QCOMPARE(json.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("records").toInt(), 9999999);
        QCOMPARE(o.value("records_field").toString(), "9999999");
        QCOMPARE(o.value("records_problem").toString(), "above_capacity");
        QCOMPARE(o.value("memory_percent").toInt(), 596);
        QCOMPARE(o.value("day").toString(), "1a/03/2015");
        QCOMPARE(o.value("start").toString(), "25:61:00");
        QCOMPARE(o.value("duration").toString(), "09:99:99");
        QVERIFY(o.value("start_seconds").isNull());
        QVERIFY(o.value("duration_seconds").isNull());
        QVERIFY(o.value("end").isNull());
        QCOMPARE(o.value("not_understood").toArray(), (QJsonArray{"day", "start", "duration"}));

        test::SimProcess unreadable;
        QVERIFY2(unreadable.start({"--reply-field", "MEM=00A0000"}), qPrintable(unreadable.error()));
        const Run count = cli({"status", "--json"}, unreadable.devicePath(), m_dir.path());
        const QJsonObject c = QJsonDocument::fromJson(count.out.toUtf8()).object();
        QCOMPARE(c.value("records").toInt(), 1677680);
        QCOMPARE(c.value("records_field").toString(), "00A0000");
        QCOMPARE(c.value("records_problem").toString(), "unreadable");
        QCOMPARE(c.value("memory_percent").toInt(), 100);
        QCOMPARE(c.value("not_understood").toArray(), QJsonArray());
        QCOMPARE(c.value("end").toString(), "23:30:00");
        const Run countText = cli({"status"}, unreadable.devicePath(), m_dir.path());
        QVERIFY2(countText.out.contains("Enregistrements en mémoire : 1677680  (illisible)")
                     && countText.out.contains("« 00A0000 », n'est pas un nombre : la mémoire est comptée pleine"),
                 qPrintable(countText.out));
        // The capacity test then refuses every window.
        const Run window = cli({"set-window", "--day", "01/08/2027", "--start", "10:00:00", "--duration", "00:00:01"},
                               unreadable.devicePath(), m_dir.path());
        QCOMPARE(window.exitCode, 1);
        QVERIFY2(window.err.contains("dépasse le temps d'enregistrement qui reste"), qPrintable(window.err));
    }

    // A count above the memory's capacity plans no dump: 9999999 records
    // would be 50,000 packets that never come. Nothing is asked, no file made.
    void downloadRefusesACountAboveTheMemory()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "500", "--fast", "--reply-field", "MEM=9999999"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const Run r = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Rien n'a été transféré : Le nombre d'enregistrements reçu du photomètre, 9999999, "
                                "dépasse ce que sa mémoire peut contenir (1677680 enregistrements). Un transfert de "
                                "50000 paquets, quand la mémoire entière en tient 8389, ne serait jamais complet."),
                 qPrintable(r.err));
        QCOMPARE(settledCommands(sim, 3), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void setWindowRoundTrip()
    {
        test::SimProcess sim;
        // 1600000 records leave 776 s: 00:12:56 of recording.
        QVERIFY2(sim.start({"--number", "7", "--records", "1600000"}), qPrintable(sim.error()));

        const Run r = cli({"set-window", "--day", "01/08/2027", "--start", "23:59:59", "--duration", "00:12:56"},
                          sim.devicePath(), m_dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("fin     24:12:55 TU"), qPrintable(r.out));
        QCOMPARE(settledCommands(sim, 5),
                 (QStringList{"$#\\r\\n", "$C?\\r\\n", "$C007MEM=1677680FD=01/08/2027@23:59:59DR=00:12:56\\r\\n",
                              "$C?\\r\\n", "$Q\\r\\n"}));

        const Run status = cli({"status", "--json"}, sim.devicePath(), m_dir.path());
        const QJsonObject o = QJsonDocument::fromJson(status.out.toUtf8()).object();
        QCOMPARE(o.value("day").toString(), "01/08/2027");
        QCOMPARE(o.value("start").toString(), "23:59:59");
        QCOMPARE(o.value("duration").toString(), "00:12:56");
    }

    // A refused value is explained, names its field, and no configuration is
    // written; a value wrong in itself does not even open the port.
    void refusedValuesSendNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("named");

        const auto window = [](const char* day, const char* start, const char* duration) {
            return QStringList{"set-window", "--day", day, "--start", start, "--duration", duration};
        };
        QTest::newRow("day written otherwise")
            << window("2027-08-01", "10:00:00", "01:00:00") << 2 << "--day : le jour";
        QTest::newRow("day not in the calendar")
            << window("29/02/2027", "10:00:00", "01:00:00") << 2 << "--day : le jour";
        QTest::newRow("day with a short year") << window("01/08/27", "10:00:00", "01:00:00") << 2 << "--day : le jour";
        QTest::newRow("start at midnight's end")
            << window("01/08/2027", "24:00:00", "01:00:00") << 2 << "--start : l'heure de début";
        QTest::newRow("start with 60 minutes")
            << window("01/08/2027", "10:60:00", "01:00:00") << 2 << "--start : l'heure de début";
        QTest::newRow("start on one digit")
            << window("01/08/2027", "9:00:00", "01:00:00") << 2 << "--start : l'heure de début";
        QTest::newRow("start with a command inside")
            << window("01/08/2027", "10:00:00\r\n$E", "01:00:00") << 2 << "--start : l'heure de début";
        QTest::newRow("duration past the track bar")
            << window("01/08/2027", "10:00:00", "04:30:01") << 2 << "--duration : la durée";
        QTest::newRow("duration without seconds")
            << window("01/08/2027", "10:00:00", "01:00") << 2 << "--duration : la durée";
        QTest::newRow("duration missing")
            << QStringList{"set-window", "--day", "01/08/2027", "--start", "10:00:00"} << 2 << "--duration";
        QTest::newRow("duration beyond the memory left")
            << window("01/08/2027", "10:00:00", "00:12:57") << 1
            << "--duration : la durée « 00:12:57 » dépasse le temps d'enregistrement";
    }
    void refusedValuesSendNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, named);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "1600000"}), qPrintable(sim.error()));

        const Run r = cli(args, sim.devicePath(), m_dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        if (exitCode == 2)
            QCOMPARE(commandsIn(sim.logLines()), QStringList());
        else  // the status was read to know the memory left, and nothing else
            QCOMPARE(settledCommands(sim, 3), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));
    }

    // The figures need no instrument: the same as the window's, written for
    // a reader and for a script.
    void eclipseFiguresAsTextAndJson()
    {
        test::SilentPty port;
        const ObserverPlace covarrubias{42.06, -3.52, 894};
        const BesselianElements e = *eclipseOn(QDate(2026, 8, 12));
        const LocalCircumstances local = computeLocalCircumstances(e, covarrubias);
        const EclipseWindowPlan plan = planEclipseWindow(local, 15 * 60);
        QVERIFY(plan.ok());

        const Run text = cli({"eclipse", "--date", "2026-08-12", "--lat", "42°03.6'N", "--lon", "3.52 W", "--height",
                              "894", "--margin", "15"},
                             port.path(), m_dir.path());
        QCOMPARE(text.exitCode, 0);
        // The contacts written are the published ones (the last, after
        // sunset, is not given).
        const test::PublishedContacts& published = test::Covarrubias;
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 5, qPrintable(text.out));
        for (int k = 0; k < 4; ++k) {
            const std::optional<double> off = test::secondsFromPublished(published, k, lines.at(2 + k).mid(16));
            QVERIFY2(off && qAbs(*off) <= test::ContactToleranceSeconds, qPrintable(lines.at(2 + k)));
        }
        // The last contact comes after sunset, and the text says when the
        // Sun sets (against the almanac's sunset) and that the window runs on.
        QStringList shown = text.out.split('\n', Qt::SkipEmptyParts);
        const qsizetype horizonAt = shown.indexOf(QRegularExpression("^  Le Soleil se couche à .*"));
        QVERIFY2(horizonAt > 0, qPrintable(text.out));
        const QString horizon = shown.takeAt(horizonAt);
        QVERIFY2(horizon.endsWith(" TU : le 4e contact a lieu Soleil couché."), qPrintable(horizon));
        const std::optional<QDateTime> sunset =
            test::almanacSunset(local.first->ut, local.last->ut, covarrubias.latitude, covarrubias.longitude);
        QVERIFY(sunset.has_value());
        const QTime said = QTime::fromString(horizon.mid(24, 10), QStringLiteral("HH:mm:ss.z"));
        QVERIFY2(said.isValid(), qPrintable(horizon));
        QVERIFY2(qAbs(sunset->msecsTo(QDateTime(e.date, said, Qt::UTC))) <= test::SunsetToleranceSeconds * 1000,
                 qPrintable(horizon + " against " + sunset->toString(Qt::ISODate)));
        QVERIFY2(text.err.contains("--end-at-sunset la finit au coucher"), qPrintable(text.err));
        const QStringList expected{
            "Éclipse totale du 12/08/2026, vue de 42°03.60' N, 3°31.20' W, 894 m :",
            "  éclipse totale en ce lieu",
            "  1er contact   " + contactTimeText(*local.first, e.date) + ", Soleil à 18.2°",
            "  2e contact    " + contactTimeText(*local.second, e.date) + ", Soleil à 8.1°",
            "  maximum       " + contactTimeText(local.greatest, e.date) + ", Soleil à 7.9°",
            "  3e contact    " + contactTimeText(*local.third, e.date) + ", Soleil à 7.8°",
            "  4e contact    " + contactTimeText(*local.last, e.date) + ", Soleil à -1.4° (sous l'horizon)",
            "  magnitude    1.015",
            "  obscuration  100.0 %",
            "  durée de la totalité  1 min 45 s",
            "Fenêtre de mesure (marges de 15 min) :",
            "  jour    12/08/2026",
            "  début   " + plan.texts.start + " TU",
            "  durée   " + plan.texts.duration,
            "  fin     " + durationText(plan.startSeconds + plan.durationSeconds, false) + " TU",
        };
        QCOMPARE(shown, expected);
        QVERIFY(text.out.contains("début   17:18:4"));  // first contact at 17:33:4x

        const Run json = cli({"eclipse", "--date", "2026-08-12", "--lat", "42.06", "--lon", "-3.52", "--height", "894",
                              "--margin", "15", "--json"},
                             port.path(), m_dir.path());
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out.count('\n'), 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("local_type").toString(), "totale");
        QCOMPARE(o.value("eclipse_type").toString(), "totale");
        QCOMPARE(o.value("c1").toObject().value("ut").toString(), local.first->ut.toString(Qt::ISODateWithMs));
        const char* const contactKeys[4] = {"c1", "c2", "max", "c3"};
        for (int k = 0; k < 4; ++k) {
            const QString ut = o.value(contactKeys[k]).toObject().value("ut").toString();
            const QDateTime instant = QDateTime::fromString(ut, Qt::ISODateWithMs);
            QVERIFY2(instant.isValid()
                         && qAbs(test::publishedInstant(published, k).msecsTo(instant))
                                <= test::ContactToleranceSeconds * 1000,
                     qPrintable(ut));
        }
        QVERIFY(qAbs(o.value("c4").toObject().value("sun_altitude").toDouble() - local.last->sunAltitude) < 0.006);
        QCOMPARE(o.value("c4").toObject().value("ut").toString(), local.last->ut.toString(Qt::ISODateWithMs));
        QVERIFY(qAbs(o.value("central_duration_seconds").toDouble() - local.centralDuration) < 0.06);
        const QJsonObject window = o.value("window").toObject();
        QCOMPARE(window.value("day").toString(), "12/08/2026");
        QCOMPARE(window.value("start").toString(), plan.texts.start);
        QCOMPARE(window.value("duration_seconds").toInt(), plan.durationSeconds);
        QVERIFY(window.value("cut").isNull());
        QCOMPARE(o.value("written").toBool(), false);
        QCOMPARE(o.value("sun_down").toArray(), QJsonArray{"c4"});
        const QDateTime sunsetJson = QDateTime::fromString(o.value("sunset").toString(), Qt::ISODateWithMs);
        QVERIFY2(qAbs(sunset->msecsTo(sunsetJson)) <= test::SunsetToleranceSeconds * 1000,
                 qPrintable(o.value("sunset").toString()));
        QVERIFY(o.value("sunrise").isNull());
        QCOMPARE(o.value("window_ends_at_sunset").toBool(), false);
        QCOMPARE(port.drain(), QByteArray());
    }

    // At 36° N 10° E the eclipse of 12 August 2026 ends an hour after sunset
    // (its last contact with the Sun 13.5° down): said, and with
    // --end-at-sunset the window written ends at sunset.
    void eclipseAfterSunset()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7", "--records", "0"}), qPrintable(sim.error()));
        const QStringList place{"eclipse", "--date", "2026-08-12", "--lat", "36", "--lon", "10"};

        const Run text = cli(place, sim.devicePath(), m_dir.path());
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.out.contains(QRegularExpression("  4e contact    .*, Soleil à -13\\.5° \\(sous l'horizon\\)")),
                 qPrintable(text.out));
        QVERIFY2(text.out.contains(QRegularExpression("Le Soleil se couche à 18:1\\d:\\d\\d\\.\\d TU : .*le 4e contact "
                                                      "(a|ont) lieu Soleil couché\\.")),
                 qPrintable(text.out));

        const Run json = cli(place + QStringList{"--json"}, sim.devicePath(), m_dir.path());
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QVERIFY(o.value("sun_down").toArray().contains(QJsonValue("c4")));
        const QDateTime first =
            QDateTime::fromString(o.value("c1").toObject().value("ut").toString(), Qt::ISODateWithMs);
        const QDateTime last =
            QDateTime::fromString(o.value("c4").toObject().value("ut").toString(), Qt::ISODateWithMs);
        const std::optional<QDateTime> sunset = test::almanacSunset(first, last, 36, 10);
        QVERIFY(sunset.has_value());
        const QDateTime said = QDateTime::fromString(o.value("sunset").toString(), Qt::ISODateWithMs);
        QVERIFY2(qAbs(sunset->msecsTo(said)) <= test::SunsetToleranceSeconds * 1000,
                 qPrintable(o.value("sunset").toString()));
        QCOMPARE(o.value("window_ends_at_sunset").toBool(), false);
        // Without the option the window runs to the last contact and its margin.
        const QTime lastTime = last.time();
        QCOMPARE(o.value("window").toObject().value("end").toString(),
                 QTime::fromMSecsSinceStartOfDay(0)
                     .addSecs(lastTime.msecsSinceStartOfDay() / 1000 + 1 + 600)
                     .toString("HH:mm:ss"));

        const Run written =
            cli(place + QStringList{"--end-at-sunset", "--set-window", "--json"}, sim.devicePath(), m_dir.path());
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        const QJsonObject w = QJsonDocument::fromJson(written.out.toUtf8()).object();
        QCOMPARE(w.value("window_ends_at_sunset").toBool(), true);
        QCOMPARE(w.value("written").toBool(), true);
        const QJsonObject window = w.value("window").toObject();
        // The end is sunset, rounded up to the second.
        const QDateTime end =
            QDateTime(QDate(2026, 8, 12), QTime::fromString(window.value("end").toString(), "HH:mm:ss"), Qt::UTC);
        QVERIFY2(end >= said && said.msecsTo(end) < 1000, qPrintable(window.value("end").toString()));
        QVERIFY2(qAbs(sunset->msecsTo(end)) <= (test::SunsetToleranceSeconds + 1) * 1000,
                 qPrintable(window.value("end").toString()));
        QCOMPARE(settledCommands(sim, 5).at(2),
                 QStringLiteral("$C007MEM=1677680FD=12/08/2026@%1DR=%2\\r\\n")
                     .arg(window.value("start").toString(), window.value("duration").toString()));

        const Run textAtSunset = cli(place + QStringList{"--end-at-sunset"}, sim.devicePath(), m_dir.path());
        QVERIFY2(
            textAtSunset.err.contains("La fenêtre finit au coucher du Soleil, à " + window.value("end").toString()),
            qPrintable(textAtSunset.err));
    }

    // --set-window writes the window as set-window does, cut to the
    // recording time the instrument has left.
    void eclipseSetWindowWritesTheWindow()
    {
        test::SimProcess sim;
        // 1300000 records leave 3776 s of recording.
        QVERIFY2(sim.start({"--number", "7", "--records", "1300000"}), qPrintable(sim.error()));
        const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2035, 9, 2)), {39.9, 116.4, 50});
        const EclipseWindowPlan plan = planEclipseWindow(local, DefaultEclipseMarginSeconds, 3776);
        QVERIFY(plan.cut());
        QCOMPARE(plan.durationSeconds, 3776);

        const Run r = cli({"eclipse", "--date", "2035-09-02", "--lat", "39.9", "--lon", "116.4", "--height", "50",
                           "--set-window", "--json"},
                          sim.devicePath(), m_dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o.value("written").toBool(), true);
        QCOMPARE(o.value("window").toObject().value("cut").toString(), plan.cutText);
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n",
                                                       QStringLiteral("$C007MEM=1677680FD=%1@%2DR=%3\\r\\n")
                                                           .arg(plan.texts.day, plan.texts.start, plan.texts.duration),
                                                       "$C?\\r\\n", "$Q\\r\\n"}));

        // A place the shadow misses: nothing is asked of the instrument.
        const Run missed = cli({"eclipse", "--date", "2035-09-02", "--lat", "-33.9", "--lon", "18.4", "--set-window"},
                               sim.devicePath(), m_dir.path());
        QCOMPARE(missed.exitCode, 1);
        QVERIFY2(missed.err.contains("L'ombre de la Lune n'atteint pas ce lieu"), qPrintable(missed.err));
        QCOMPARE(commandsIn(sim.logLines()).size(), 5);
    }

    void downloadWritesTheMemory()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath("memory.dat");
        QVERIFY2(sim.start({"--records", "2345", "--seed", "5", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        QTemporaryDir dir;
        const QString raw = dir.filePath("nuit.dat");

        // Without an extension, ".dat" is added as in the window.
        const Run r = cli({"download", "nuit", "--convert"}, sim.devicePath(), dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(readAll(raw), readAll(memory));
        QVERIFY2(r.out.contains("nuit.dat : 14 070 octets, 12 paquet(s) reçus en"), qPrintable(r.out));
        // The CSV is the window's conversion of the same bytes.
        const QString reference = sim.filePath("reference.csv");
        const ConversionResult converted = convertFile(memory, reference);
        QCOMPARE(converted.status, ConversionStatus::Done);
        QCOMPARE(readAll(dir.filePath("nuit.csv")), readAll(reference));
        QVERIFY2(r.out.contains(QStringLiteral("nuit.dat : %1 séquence(s), %2 mesure(s) -> nuit.csv")
                                    .arg(converted.sequences)
                                    .arg(converted.measures)),
                 qPrintable(r.out));
        // Nothing else is left in the folder (no temporary file).
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"nuit.csv", "nuit.dat"}));

        // An existing file is kept, and nothing is asked of the instrument.
        writeFile(raw, "older");
        const int before = commandsIn(sim.logLines()).size();
        const Run again = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("« nuit.dat » existe déjà") && again.err.contains("--force"),
                 qPrintable(again.err));
        QCOMPARE(readAll(raw), QByteArray("older"));
        QCOMPARE(commandsIn(sim.logLines()).size(), before);

        const Run forced = cli({"download", "nuit.dat", "--force"}, sim.devicePath(), dir.path());
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        QCOMPARE(readAll(raw), readAll(memory));
        QCOMPARE(settledCommands(sim, before + 4).mid(before),
                 (QStringList{"$#\\r\\n", "$C?\\r\\n", "$T\\r\\n", "$Q\\r\\n"}));
    }

    // A dump that stops early keeps what arrived, says what is missing, and
    // exits with 4; the complete file is not written.
    void downloadStoppedEarly_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("packets");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("lineStaysUp");
        // The line goes at once: told as such, not as a silence of 5 s.
        QTest::newRow("hang-up") << QStringList{"--hangup-after", "4"} << 4 << "transfert incomplet : le port" << false;
        QTest::newRow("stall") << QStringList{"--stall-after", "3"} << 3
                               << "plus rien n'arrive du photomètre depuis 5 s" << true;
    }
    void downloadStoppedEarly()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, packets);
        QFETCH(QString, cause);
        QFETCH(bool, lineStaysUp);
        test::SimProcess sim;
        const QString memory = sim.filePath("memory.dat");
        QVERIFY2(sim.start(QStringList{"--records", "3000", "--fast", "--save-memory", memory} + fault),
                 qPrintable(sim.error()));
        QTemporaryDir dir;

        const Run r = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        QVERIFY2(lineStaysUp != r.err.contains("a disparu"), qPrintable(r.err));
        QVERIFY2(lineStaysUp == r.err.contains("plus rien n'arrive"), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("il manque %1 paquet(s) sur 16").arg(16 - packets)), qPrintable(r.err));
        QVERIFY(r.err.contains("« nuit.partial.dat »"));
        QCOMPARE(readAll(dir.filePath("nuit.partial.dat")), readAll(memory).left(packets * 1200));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"nuit.partial.dat"});
        // After a stall the line is still there: the dump is ended with "$Q".
        if (lineStaysUp)
            QVERIFY(sim.waitForLog("$Q\\r\\n"));
    }

    // Ctrl-C, or the ssh session of a field laptop dropping (SIGHUP), in the
    // middle of a dump at the line rate: the instrument is told to stop, and
    // every byte received is on disk.
    void downloadStoppedBySignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("session closed") << int(SIGHUP);
    }
    void downloadStoppedBySignal()
    {
        QFETCH(int, signal);
        test::SimProcess sim;
        const QString memory = sim.filePath("memory.dat");
        QVERIFY2(sim.start({"--records", "60000", "--save-memory", memory}), qPrintable(sim.error()));
        QTemporaryDir dir;

        QProcess p;
        prepare(p, {"download", "nuit.dat"}, sim.devicePath(), dir.path());
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY(sim.waitForLog("DUMP 301", 30000));
        // The signal comes once packets are on disk, the dump still going.
        const QString partialPath = dir.filePath("nuit.partial.dat");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partialPath).size() > 0, 30000);
        ::kill(pid_t(p.processId()), signal);
        const Run r = finishProgram(p, 10000);
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains("arrêt demandé"), qPrintable(r.err));

        const QByteArray partial = readAll(partialPath);
        QVERIFY(partial.size() > 0);
        QVERIFY(partial.size() < readAll(memory).size());
        QCOMPARE(partial, readAll(memory).left(partial.size()));
        QVERIFY(!QFile::exists(dir.filePath("nuit.dat")));
        QCOMPARE(settledCommands(sim, 4), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$T\\r\\n", "$Q\\r\\n"}));
    }

    // The line and the instrument departing from what a dump should be (the
    // simulator's fault options), on a memory of 3 007 records where three
    // bright readings hold the stop marker's bytes: what is kept, what is
    // said, and the exit code.
    void downloadFaults_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lostAt");      // memory byte missing from the file, or -1
        QTest::addColumn<int>("insertedAt");  // memory byte before which one more came, or -1
        // Wire offsets: packet n begins at n * 1206; record 250's light ends
        // at 1515, record 1000's at 6039. Wire byte 3000 is memory byte 2985.
        // The pauses stay below the quiet that ends a transfer at the pace
        // of these runs, as 0.3 s, 1.2 s and 0.15 s are below 2 s.
        const auto pause = [](int at, double seconds) {
            return QStringLiteral("%1:%2").arg(at).arg(seconds * DumpPace);
        };
        QTest::newRow("pauses right after stop-marker bytes")
            << QStringList{"--pause-at",     pause(1515, 0.3), "--pause-at",
                           pause(6039, 1.2), "--pause-at",     pause(12000, 0.15)}
            << 0 << "nuit.dat : 18 042 octets"
            << "nuit.dat" << -1 << -1;
        QTest::newRow("a byte lost") << QStringList{"--drop-byte", "3000"} << 4
                                     << "n° 3 : 1 199 octets au lieu de 1 200"
                                     << "nuit.partial.dat" << 2985 << -1;
        QTest::newRow("a byte inserted") << QStringList{"--insert-byte", "3000"} << 4
                                         << "n° 3 : 1 201 octets au lieu de 1 200"
                                         << "nuit.partial.dat" << -1 << 2985;
        QTest::newRow("announces more than it holds")
            << QStringList{"--announce", "3100"} << 4 << "n° 16 : 42 octets au lieu de 600"
            << "nuit.partial.dat" << -1 << -1;
        QTest::newRow("holds more than it announces")
            << QStringList{"--announce", "2900"} << 4 << "1 paquet(s) de plus que les 15 annoncés"
            << "nuit.partial.dat" << -1 << -1;
        QTest::newRow("start markers between packets")
            << QStringList{"--packet-noise"} << 0
            << "45 octets reçus hors paquets sont conservés dans « nuit.hors-paquets.bin »"
            << "nuit.dat" << -1 << -1;
    }
    void downloadFaults()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QString, file);
        QFETCH(int, lostAt);
        QFETCH(int, insertedAt);
        test::SimProcess sim;
        QByteArray memory;
        for (quint32 k = 0; k < 3007; ++k)
            memory += test::record(360000 + k, k == 250 || k == 1000 || k == 2500 ? 0x9A9B9C : 1000 + k);
        const QString memoryPath = sim.filePath("memory.dat");
        writeFile(memoryPath, memory);
        QVERIFY2(sim.start(QStringList{"--memory", memoryPath, "--fast"} + fault), qPrintable(sim.error()));
        QTemporaryDir dir;

        const Run r = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path(), 30000, DumpPace);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
        QByteArray expected = memory;
        if (lostAt >= 0)
            expected.remove(lostAt, 1);
        if (insertedAt >= 0)
            expected.insert(insertedAt, char(0x55));
        QCOMPARE(readAll(dir.filePath(file)), expected);
        // A failure never shows a complete transfer.
        if (exitCode != 0) {
            QVERIFY2(!r.err.contains("100 %"), qPrintable(r.err));
            QVERIFY(!QFile::exists(dir.filePath("nuit.dat")));
        }
    }

    // A file that cannot be created is known before anything is transferred:
    // a file where a folder should be before the instrument is even asked,
    // a folder that takes no file (/proc) before "$T".
    void downloadIntoAFolderThatRefuses()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "500", "--fast"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        writeFile(dir.filePath("plain"), "x");
        const Run notAFolder = cli({"download", "plain/nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(notAFolder.exitCode, 2);
        QVERIFY2(notAFolder.err.contains(QStringLiteral("« %1 » n'est pas un dossier").arg(dir.filePath("plain"))),
                 qPrintable(notAFolder.err));
        QCOMPARE(commandsIn(sim.logLines()), QStringList());

        const Run r = cli({"download", "/proc/nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Rien n'a été transféré") && r.err.contains("nuit.partial.dat"), qPrintable(r.err));
        QCOMPARE(settledCommands(sim, 3), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));  // no "$T"
    }

    // Nothing at all comes after "$T": said, exit 4, no file left behind.
    void downloadReceivesNothing()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "500", "--stall-after", "0"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const Run r = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path());
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains("Rien n'est arrivé du photomètre"), qPrintable(r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A disk that fills during the dump: no file passes for complete, the
    // exit code says a file refused, and the message says what is on disk.
    void downloadOntoAFullDisk()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "3007", "--fast"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        Run r;
        {
            // The limit is inherited by kavorn-cli (and the signal it would
            // raise stays ignored there).
            test::FileSizeLimit limit(8192);
            QVERIFY(limit.isSet());
            r = cli({"download", "nuit.dat"}, sim.devicePath(), dir.path());
        }
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("n'ont pas pu être tous écrits") && r.err.contains("nuit.partial.dat"),
                 qPrintable(r.err));
        QVERIFY(!r.err.contains("100 %"));
        QVERIFY(!QFile::exists(dir.filePath("nuit.dat")));
        QVERIFY(QFileInfo(dir.filePath("nuit.partial.dat")).size() <= 8192);
    }

    // --convert on a dump whose records are damaged: the transfer is kept,
    // the conversion's failure is said, and the exit code is not 0.
    void downloadConvertsADamagedDump()
    {
        test::SimProcess sim;
        QByteArray memory = test::header();
        for (quint32 k = 0; k < 300; ++k)
            memory += test::record(4000000 + k, 2000 + k);
        memory += test::header().left(12);  // a sequence header cut short
        const QString memoryPath = sim.filePath("memory.dat");
        writeFile(memoryPath, memory);
        QVERIFY2(sim.start({"--memory", memoryPath, "--fast"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const Run r = cli({"download", "nuit.dat", "--convert"}, sim.devicePath(), dir.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(readAll(dir.filePath("nuit.dat")), memory);
        QVERIFY2(r.err.contains("endommagé"), qPrintable(r.err));
    }

    void eraseAsksFirst()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "3", "--records", "5000"}), qPrintable(sim.error()));

        // A script without --yes: refused before anything is sent.
        const Run refused = cli({"erase"}, sim.devicePath(), m_dir.path());
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("--yes"), qPrintable(refused.err));
        QCOMPARE(commandsIn(sim.logLines()), QStringList());

        const Run erased = cli({"erase", "--yes"}, sim.devicePath(), m_dir.path());
        QVERIFY2(erased.exitCode == 0, qPrintable(erased.err));
        QVERIFY2(erased.out.contains("Mémoire du Photomètre n°3 effacée : il indique 0 enregistrement."),
                 qPrintable(erased.out));
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$E\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));
        QVERIFY(sim.logLines().contains("ERASED"));
    }

    // Stopped by a signal, the stream sends the stop command, writes every
    // reading it received into the log file and closes it, and exits with 0.
    void streamStoppedBySignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("end request") << int(SIGTERM);
    }
    void streamStoppedBySignal()
    {
        QFETCH(int, signal);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const QString log = dir.filePath("journal.csv");

        QProcess p;
        prepare(p, {"stream", "--csv", log}, sim.devicePath(), dir.path());
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY(sim.waitForLog("STREAM"));
        QTest::qWait(500);
        ::kill(pid_t(p.processId()), signal);
        const Run r = finishProgram(p, 10000);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        const QList<QByteArray> lines = linesOf(readAll(log));
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.first(), QByteArray("Date;Light\r\n"));
        const int readings = checkReadings(lines.mid(1), "\r\n");
        QVERIFY2(readings > 10, readAll(log).left(400).constData());
        QCOMPARE(readings, readingsReported(r.err));
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$Q\\r\\n"}));
    }

    // With --csv, each line typed on standard input becomes a note at the
    // last reading's time in the log's notes file; the input's end leaves
    // the stream running.
    void streamTakesNotesTypedOnItsInput()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const QString log = dir.filePath("journal.csv");

        QProcess p;
        prepare(p, {"stream", "--csv", log, "--seconds", "2"}, sim.devicePath(), dir.path());
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY(sim.waitForLog("STREAM"));
        QTest::qWait(400);
        p.write("C2 vu\n");
        QTest::qWait(300);
        p.write("nuage; fin\r\n");
        p.closeWriteChannel();
        const Run r = finishProgram(p, 15000);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Note « C2 vu » à ")), qPrintable(r.err));

        // The readings' stamps, which the notes' times must be among.
        QSet<qint32> stamps;
        for (const QByteArray& line : linesOf(readAll(log)).mid(1))
            stamps << line.left(line.indexOf(';')).toInt();
        const Result<RecordingNotes> notes = readNotesFile(dir.filePath("journal.notes.csv"));
        QVERIFY2(notes.ok(), qPrintable(notes.reason()));
        QCOMPARE(notes->size(), std::size_t(2));
        QCOMPARE(notes->at(0).text, QStringLiteral("C2 vu"));
        QCOMPARE(notes->at(1).text, QStringLiteral("nuage; fin"));
        for (const RecordingNote& note : *notes) {
            QCOMPARE(note.sequence, 1);
            QVERIFY(!note.end && !note.exclude);
            QVERIFY2(stamps.contains(note.start), qPrintable(QString::number(note.start)));
        }
        QVERIFY(notes->at(0).start < notes->at(1).start);
    }

    void streamForSomeSeconds()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10"}), qPrintable(sim.error()));
        QTemporaryDir dir;

        const Run shown = cli({"stream", "--seconds", "0.6"}, sim.devicePath(), dir.path());
        QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
        const int readings = checkReadings(linesOf(shown.out.toLatin1()), "\n");
        QVERIFY2(readings > 10, qPrintable(shown.out.left(400)));
        QCOMPARE(readings, readingsReported(shown.err));
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$Q\\r\\n"}));

        // The log file is appended to, with a header at each opening.
        const QString log = dir.filePath("journal.csv");
        for (int run = 0; run < 2; ++run)
            QCOMPARE(cli({"stream", "--seconds", "0.3", "--csv", log}, sim.devicePath(), dir.path()).exitCode, 0);
        QCOMPARE(readAll(log).count("Date;Light\r\n"), 2);
        QVERIFY(readAll(log).startsWith("Date;Light\r\n"));
    }

    // A log that cannot be written, while streaming or at its last flush:
    // the stream stops, says so in French and exits with 1; the instrument
    // is told to stop and the port is let go.
    void streamLogThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("duration");
        QTest::addColumn<int>("roomForReadings");
        QTest::newRow("disk full while streaming") << QStringList{} << 40;
        QTest::newRow("last flush fails") << QStringList{"--seconds", "0.3"} << 6;
    }
    void streamLogThatCannotBeWritten()
    {
        QFETCH(QStringList, duration);
        QFETCH(int, roomForReadings);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10"}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const QString log = dir.filePath("journal.csv");

        QProcess p;
        prepare(p, QStringList{"stream", "--csv", log} + duration, sim.devicePath(), dir.path());
        {
            // kavorn-cli inherits the limit: its files (the port's lock file
            // too) may hold the header and a few lines of 16 bytes, fewer
            // than the readings of the first half second.
            test::FileSizeLimit full(12 + 16 * roomForReadings);
            QVERIFY(full.isSet());
            p.start();
            QVERIFY(p.waitForStarted());
        }
        const Run r = finishProgram(p, 20000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("« %1 »").arg(log)) && r.err.contains("a échoué"), qPrintable(r.err));
        // While streaming, the failure ends the acquisition and says so.
        if (duration.isEmpty())
            QVERIFY2(r.err.contains("L'acquisition est arrêtée."), qPrintable(r.err));
        // No window here: nothing is shown on any chart.
        QVERIFY2(!r.err.contains("graphique"), qPrintable(r.err));
        QVERIFY(readAll(log).startsWith("Date;Light\r\n"));
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$Q\\r\\n"}));
    }

    // Readings that cannot be written, on standard output or in the log: a
    // French message naming what failed, exit 1, and the instrument is told
    // to stop and said goodbye to as at a normal end.
    void streamOutputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");  // where standard output goes: a file, or "closed"
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("commands");
        const QStringList streamed{"$#\\r\\n", "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$Q\\r\\n"};
        QTest::newRow("standard output on a full device")
            << QStringList{"stream", "--seconds", "3600"} << "/dev/full"
            << "l'écriture des mesures sur la sortie standard a échoué" << streamed;
        QTest::newRow("standard output closed by its reader")
            << QStringList{"stream", "--seconds", "3600"} << "closed"
            << "la sortie standard a été fermée par le programme qui lisait les mesures" << streamed;
        QTest::newRow("log on a full device")
            << QStringList{"stream", "--seconds", "3600", "--csv", "/dev/full"} << QString() << "« /dev/full » a échoué"
            << QStringList{"$#\\r\\n", "$C?\\r\\n", "$Q\\r\\n"};
    }
    void streamOutputThatCannotBeWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QFETCH(QString, said);
        QFETCH(QStringList, commands);
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10"}), qPrintable(sim.error()));
        QTemporaryDir dir;

        QProcess p;
        prepare(p, args, sim.devicePath(), dir.path());
        if (output == "closed") {
            // A reader that goes after the first hundred bytes; the exit code
            // is kavorn-cli's.
            p.setArguments(QStringList{"-c", "set -o pipefail; \"$0\" \"$@\" | head -c 100 >/dev/null", p.program()}
                           + args);
            p.setProgram(QStringLiteral("bash"));
        } else if (!output.isEmpty()) {
            p.setStandardOutputFile(output);
        }
        p.start();
        QVERIFY(p.waitForStarted());
        // An hour is asked for: only the failure can end the run in time.
        const Run r = finishProgram(p, 60000);
        QVERIFY2(r.exitCode == 1, qPrintable(r.err));
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY2(!r.err.contains("graphique"), qPrintable(r.err));
        QCOMPARE(settledCommands(sim, commands.size()), commands);
    }

    // Stray bytes between readings: a marker byte too many costs nothing, a
    // false marker spoils one reading whose stamp is past the end of the
    // day; it is not written, and the count is given at the end.
    void streamLeavesOutReadingsThatCannotBeATimeOfDay()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10", "--stray-bytes", "20:96", "--stray-bytes", "40:96969690"}),
                 qPrintable(sim.error()));
        QTemporaryDir dir;
        const Run r = cli({"stream", "--seconds", "1"}, sim.devicePath(), dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The simulator's readings: from 21:30:00, one hundredth apart.
        QList<qint64> expected;
        const QList<QByteArray> lines = linesOf(r.out.toLatin1());
        QVERIFY2(lines.size() > 60, qPrintable(r.out.left(400)));
        for (qint64 k = 0; expected.size() < lines.size(); ++k)
            if (k != 40)
                expected << 7740000 + k;
        QList<qint64> stamps;
        for (const QByteArray& line : lines)
            stamps << line.left(line.indexOf(';')).toLongLong();
        QCOMPARE(stamps, expected);
        QCOMPARE(readingsReported(r.err), int(lines.size()));
        QVERIFY2(r.err.contains("1 mesure(s) écartée(s)"), qPrintable(r.err));
    }

    // An instrument that sends no reading, from the start or after a while:
    // said after 3 s, and after 10 s the acquisition stops (an instrument
    // that stopped sending does not start again by itself): exit 1.
    void streamWithoutReadings_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("said");
        // At a tenth of the pace: 3 s and 10 s of silence.
        QTest::newRow("none at all") << "0"
                                     << "Aucune mesure n'arrive du Photomètre n°7 depuis 0,3 s ; l'acquisition "
                                        "s'arrêtera si rien n'arrive d'ici 0,7 s"
                                     << "aucune mesure n'est arrivée du photomètre en 1 s.";
        QTest::newRow("none after 50") << "50"
                                       << "Plus aucune mesure n'arrive du Photomètre n°7 depuis 0,3 s"
                                       << "plus aucune mesure n'arrive du photomètre depuis 1 s.";
    }
    void streamWithoutReadings()
    {
        QFETCH(QString, readings);
        QFETCH(QString, note);
        QFETCH(QString, said);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "10", "--readings", readings}), qPrintable(sim.error()));
        QTemporaryDir dir;
        const Run r = cli({"stream"}, sim.devicePath(), dir.path(), 30000, SearchPace);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(note) && r.err.contains(said), qPrintable(r.err));
        QCOMPARE(checkReadings(linesOf(r.out.toLatin1()), "\n"), readings.toInt());
        QCOMPARE(settledCommands(sim, 5), (QStringList{"$#\\r\\n", "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$Q\\r\\n"}));
    }

    // An instrument that answers the greeting with a configuration nobody
    // can read: said as such (exit 1), not as a port where nothing answers.
    void unreadableConfigurationIsSaidAsSuch()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--bad-config"}), qPrintable(sim.error()));
        for (const QStringList& args : {QStringList{"--port", sim.devicePath(), "status"}, QStringList{"status"}}) {
            const Run r = cli(args, sim.devicePath(), m_dir.path(), 60000, SearchPace);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("un appareil répond sur le port « %1 », mais sa réponse de "
                                                   "configuration ne se lit pas (")
                                        .arg(sim.devicePath())),
                     qPrintable(r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("câble")) && !r.err.contains("aucun photomètre"),
                     qPrintable(r.err));
            // Each port's trouble is told once while the search goes on.
            QCOMPARE(r.err.count("répond au salut"), 1);
            QCOMPARE(r.out, QString());
        }
    }

    // Started again while the instrument still sends the dump of a command
    // stopped in its middle: the port is recognised as busy with dump data,
    // "ports --probe" says so, and the other commands wait for the end of the
    // dump, then go on.
    void portBusyWithADumpIsWaitedFor()
    {
        test::SimProcess sim;
        // About 37 000 bytes at 6 000 a second: some 6 s of dump, sent
        // whether the application reads or not, as on a real line.
        QVERIFY2(sim.start({"--records", "6000", "--dumping-at-start", "--no-wait", "--rate", "6000"}),
                 qPrintable(sim.error()));

        const Run probed = cli({"ports", "--probe"}, sim.devicePath(), m_dir.path());
        QCOMPARE(probed.exitCode, 3);
        QCOMPARE(probed.out, sim.devicePath() + "\ttransfert de la mémoire en cours\n");

        const Run status = cli({"--port", sim.devicePath(), "status"}, QString(), m_dir.path(), 60000);
        QVERIFY2(status.exitCode == 0, qPrintable(status.err));
        QVERIFY2(status.err.contains(QStringLiteral("le port « %1 » reçoit les données d'un transfert de la mémoire "
                                                    "déjà en cours")
                                         .arg(sim.devicePath())),
                 qPrintable(status.err));
        QCOMPARE(status.err.count("transfert de la mémoire déjà en cours"), 1);
        QVERIFY(status.out.contains("Photomètre n°7"));
        QVERIFY(sim.logLines().contains("BUSY"));
    }

    // The cable pulled while the command runs: a French message, exit 1,
    // and for the stream every reading received is in the log.
    void portLostDuringEraseOrStream_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("said");
        QTest::newRow("stream") << QStringList{"stream", "--csv", "journal.csv"} << "STREAM"
                                << "a disparu";
        QTest::newRow("erase") << QStringList{"erase", "--yes"} << "ERASED"
                               << "non vérifié";
    }
    void portLostDuringEraseOrStream()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, started);
        QFETCH(QString, said);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000"}), qPrintable(sim.error()));
        QTemporaryDir dir;

        QProcess p;
        prepare(p, args, sim.devicePath(), dir.path());
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY(sim.waitForLog(started));
        sim.stop();  // the instrument's end of the line goes
        const Run r = finishProgram(p, 20000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("a disparu") && r.err.contains(said), qPrintable(r.err));
        if (args.first() == "stream") {
            const QList<QByteArray> lines = linesOf(readAll(dir.filePath("journal.csv")));
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.first(), QByteArray("Date;Light\r\n"));
            QCOMPARE(checkReadings(lines.mid(1), "\r\n"), readingsReported(r.err));
        } else {
            QCOMPARE(r.out, QString());
        }
    }

    void noInstrument()
    {
        test::SilentPty silent;
        QVERIFY(!silent.path().isEmpty());

        const Run searched = cli({"status"}, silent.path(), m_dir.path(), 60000, SearchPace);
        QCOMPARE(searched.exitCode, 3);
        QVERIFY2(searched.err.contains("aucun photomètre n'a répondu") && searched.err.contains(silent.path())
                     && searched.err.contains("20 fois"),
                 qPrintable(searched.err));
        QCOMPARE(searched.out, QString());
        // It was asked, pass after pass.
        QVERIFY(silent.drain().count("$#\r\n") >= 10);

        const Run named = cli({"--port", m_dir.filePath("nothing-here"), "download", "x.dat"}, QString(), m_dir.path());
        QCOMPARE(named.exitCode, 3);
        QVERIFY2(named.err.contains("ne s'ouvre pas"), qPrintable(named.err));
        QVERIFY(!QFile::exists(m_dir.filePath("x.dat")));
    }

    // "kavorn-cli convert" is kavorn-convert: same lines, same messages, same
    // exit code, same files.
    void convertIsKavornConvert()
    {
        if (qEnvironmentVariableIsEmpty("KAVORN_CONVERT"))
            QSKIP("KAVORN_CONVERT is set by ctest");
        test::SimProcess sim;
        const QString memory = sim.filePath("memory.dat");
        QVERIFY2(sim.start({"--records", "900", "--save-memory", memory}), qPrintable(sim.error()));
        QTemporaryDir dir;
        writeFile(dir.filePath("a.dat"), readAll(memory));
        writeFile(dir.filePath("damaged.dat"), readAll(memory).chopped(4));
        const QStringList files{"a.dat", "damaged.dat", "absent.dat"};

        const Run ours = cli(QStringList{"convert", "-o", "cli"} + files, QString(), dir.path());
        QProcess theirs;
        theirs.setWorkingDirectory(dir.path());
        theirs.start(qEnvironmentVariable("KAVORN_CONVERT"), QStringList{"-o", "convert"} + files);
        const Run reference = finishProgram(theirs, 30000);

        QCOMPARE(ours.exitCode, 1);
        QCOMPARE(ours.exitCode, reference.exitCode);
        QCOMPARE(QString(ours.out).replace("cli/", "convert/"), reference.out);
        QCOMPARE(QString(ours.err).replace("cli/", "convert/"), reference.err);
        for (const char* csv : {"a.csv", "damaged.csv"})
            QCOMPARE(readAll(dir.filePath(QStringLiteral("cli/") + csv)),
                     readAll(dir.filePath(QStringLiteral("convert/") + csv)));
    }

private:
    QTemporaryDir m_dir;
};

KAVORN_TEST_GUILESS_MAIN_IN_SHARES(TestCliE2E)
#include "test_cli_e2e.moc"
