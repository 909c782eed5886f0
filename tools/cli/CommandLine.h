#pragma once
// kavorn-cli's command line: "kavorn-cli [--port PATH] COMMAND [options]".
// The global options come before the command; each command has its own
// QCommandLineParser that also knows --help, --version and --port. Help texts
// and usage errors are in French and end with the exit codes.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavorn::cli {

// What the global parser found.
struct Invocation {
    QString port;           // --port before the command; empty to search
    QString command;        // empty when none was given
    QStringList arguments;  // everything after the command
    bool help = false;
    bool version = false;
};

// Parses the program's arguments up to the command. On a usage error, says
// why and returns nothing.
std::optional<Invocation> parseInvocation(const QStringList& arguments);

// The global help: the commands, the global options, the exit codes.
QString globalHelp();
// "kavorn-cli 1.2"
QString versionText();

// One command's parser.
class CommandParser {
public:
    enum class Talks { ToInstrument, ToFilesOnly };

    // `synopsis` follows "kavorn-cli COMMAND" in the first line of the help.
    // A command that talks to the instrument takes --port; one that handles
    // files only does not. `exitCodesInHelp`: false when the description
    // already says them.
    CommandParser(const QString& command, const QString& synopsis, const QString& description,
                  Talks talks = Talks::ToInstrument, bool exitCodesInHelp = true);

    void addOption(const QCommandLineOption& option)
    {
        m_parser.addOption(option);
        m_options.append(option);
    }
    // An option that may be given several times (each value counts).
    void addRepeatableOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    void addPositionalArgument(const QString& name, const QString& description)
    {
        m_parser.addPositionalArgument(name, description);
    }

    // Parses the arguments after the command name. Returns the exit code when
    // the program ends here (0 after --help or --version, 2 after a usage
    // error, said on standard error), nothing when the command goes on. An
    // option given twice (--port before and after the command included) is
    // a usage error, except for those added with addRepeatableOption().
    std::optional<int> parse(const QStringList& arguments, const QString& globalPort);

    QCommandLineParser& parser() { return m_parser; }
    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption& option) const { return m_parser.values(option); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    // The port given with --port after the command, or else before it.
    QString port() const { return m_port; }

    // Says what is wrong, points to --help, and returns the usage exit code.
    int usageError(const QString& message) const;
    QString helpText() const;

private:
    QString m_command;
    QString m_synopsis;
    Talks m_talks;
    bool m_exitCodesInHelp;
    QCommandLineParser m_parser;
    QList<QCommandLineOption> m_options;
    QString m_port;
};

}  // namespace kavorn::cli
