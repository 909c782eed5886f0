// --help and --version of the three installed programs, run as separate
// processes on a machine without a display: a package check or a terminal
// over ssh must get the answer, never a crash of the windowing system.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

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
    QString expected;      // on the standard output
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
    ::testing::Values(
        Case{"KAVORN_APP", {"--version"}, "kavorn " + Version + "\n"},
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

}  // namespace
