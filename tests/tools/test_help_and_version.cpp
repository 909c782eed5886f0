// --help and --version of the three installed programs, run as separate
// processes on a machine without a display: a package check or a terminal
// over ssh must get the answer, never a crash of the windowing system.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString out, err;
};

void makeApplication()
{
    static int argc = 1;
    static char name[] = "test_help_and_version";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// No display at all, and Qt told to use the X11 one: a program that builds a
// window (or only a QApplication) here aborts instead of answering.
Outcome runWithoutDisplay(const QString& exe, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, arguments);
    Outcome r;
    r.finished = p.waitForFinished(60000);
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct Case {
    const char* variable;  // where ctest put the program's path
    QStringList arguments;
    QString expected;  // on the standard output
};

class HelpAndVersion : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { makeApplication(); }
};

TEST_P(HelpAndVersion, AnswersWithoutADisplay)
{
    const Case& c = GetParam();
    const QString exe = qEnvironmentVariable(c.variable);
    if (exe.isEmpty())
        GTEST_SKIP() << c.variable << " is not set: run through ctest";
    const Outcome r = runWithoutDisplay(exe, c.arguments);
    ASSERT_TRUE(r.finished && !r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QLatin1Char('\n')));
}

const QString Version = QStringLiteral(KAVORN_VERSION);

INSTANTIATE_TEST_SUITE_P(
    Programs, HelpAndVersion,
    ::testing::Values(Case{"KAVORN_APP", {"--version"}, "kavorn " + Version + "\n"},
                      Case{"KAVORN_APP", {"-v"}, "kavorn " + Version + "\n"},
                      Case{"KAVORN_APP", {"--help"}, "Utilisation : kavorn [options]"},
                      // Qt's own options around ours are no obstacle.
                      Case{"KAVORN_APP", {"-platform", "xcb", "-reverse", "-h"}, "KAVORN_EXTRA_PORTS"},
                      Case{"KAVORN_CONVERT", {"--version"}, "kavorn-convert " + Version + "\n"},
                      Case{"KAVORN_CONVERT", {"--help"}, "Utilisation : kavorn-convert"},
                      Case{"KAVORN_CONVERT", {"--help"}, "-v, --version"},
                      Case{"KAVORN_CLI", {"--version"}, "kavorn-cli " + Version + "\n"},
                      Case{"KAVORN_CLI", {"--help"}, "Utilisation : kavorn-cli"}));

// Qt's "-reverse" is a word, not -r -e -v…: the window program goes on to
// start its window, which fails here for want of a display.
TEST(WindowProgram, StartsItsWindowWhenNotAskedForHelpOrVersion)
{
    makeApplication();
    const QString exe = qEnvironmentVariable("KAVORN_APP");
    if (exe.isEmpty())
        GTEST_SKIP() << "KAVORN_APP is not set: run through ctest";
    const Outcome r = runWithoutDisplay(exe, {QStringLiteral("-reverse")});
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.crashed || r.exitCode != 0);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

// The manual pages are written by hand: every option that a program's help
// names, and every command of kavorn-cli, must be in its page too.
QString manualPage(const QString& name)
{
    QFile file(QStringLiteral(KAVORN_MANUAL_DIR "/") + name + QStringLiteral(".1.in"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // troff writes the hyphen of an option as "\-".
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

QStringList longOptions(const QString& help)
{
    QStringList options;
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*[a-z]"));
    for (const QRegularExpressionMatch& m : option.globalMatch(help))
        options << m.captured();
    options.removeDuplicates();
    return options;
}

TEST(ManualPages, NameWhatTheHelpNames)
{
    makeApplication();
    struct Page {
        const char* variable;
        QString name;
        QList<QStringList> helps;  // the arguments of each help shown
    };
    const QStringList commands{"ports",  "status",  "set-window", "download", "erase",
                               "stream", "convert", "eclipse",    "analyse"};
    QList<QStringList> cliHelps{{"--help"}};
    for (const QString& command : commands)
        cliHelps.append({command, "--help"});
    const Page pages[] = {
        {"KAVORN_APP", "kavorn", {{"--help"}, {"--plot", "--help"}}},
        {"KAVORN_CONVERT", "kavorn-convert", {{"--help"}}},
        {"KAVORN_CLI", "kavorn-cli", cliHelps},
    };
    for (const Page& page : pages) {
        const QString exe = qEnvironmentVariable(page.variable);
        if (exe.isEmpty())
            GTEST_SKIP() << page.variable << " is not set: run through ctest";
        const QString manual = manualPage(page.name);
        ASSERT_FALSE(manual.isEmpty()) << "no manual page for " << page.name.toStdString();
        for (const QStringList& arguments : page.helps) {
            const Outcome help = runWithoutDisplay(exe, arguments);
            ASSERT_EQ(help.exitCode, 0) << page.name.toStdString() << ' ' << arguments.join(' ').toStdString();
            const QStringList options = longOptions(help.out);
            EXPECT_FALSE(options.isEmpty());
            for (const QString& option : options)
                EXPECT_TRUE(manual.contains(option))
                    << page.name.toStdString() << " " << arguments.join(' ').toStdString() << " shows "
                    << option.toStdString() << ", its manual page does not";
        }
    }
    // Each command of the global help has its paragraph.
    const QString cliManual = manualPage(QStringLiteral("kavorn-cli"));
    const Outcome help = runWithoutDisplay(qEnvironmentVariable("KAVORN_CLI"), {QStringLiteral("--help")});
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z-]+)  "), QRegularExpression::MultilineOption);
    QStringList listed;
    for (const QRegularExpressionMatch& m : commandLine.globalMatch(help.out))
        listed << m.captured(1);
    EXPECT_EQ(listed, commands) << "the list of commands changed: update this test and the manual page";
    for (const QString& command : listed)
        EXPECT_TRUE(cliManual.contains(QStringLiteral("\n.B ") + command + QLatin1Char(' ')))
            << command.toStdString() << " has no paragraph in the manual page";
}

}  // namespace
