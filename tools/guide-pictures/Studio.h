#pragma once
// Where the guide's pictures are taken: the simulated instrument on a
// pseudo-terminal, the program's real main window connected to it, answers
// set in advance for its dialogs, and the made-up recordings the viewer and
// the comparison show. Every wait is bounded; what goes wrong is kept in
// error() and ends the run, so that no picture of a window in a wrong state
// reaches the guide.

#include "gui/Prompts.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace kavorn {

class MainWindow;

namespace pictures {

// Dialog answers given in advance; any message the program shows is a fault
// of the scene.
class ScriptedPrompts final : public Prompts {
public:
    QStringList files;     // answers of the file dialogs, in order
    QStringList messages;  // what the program said in message boxes
    QStringList texts;     // answers of the text prompts (a note's text), in order

    void warn(const QString& title, const QString& text) override { messages << title + QStringLiteral(" : ") + text; }
    void notify(const QString& title, const QString& text) override { warn(title, text); }
    bool confirm(const QString&, const QString&, bool) override { return true; }
    SaveAnswer askToSave(const QString&, const QString&) override { return SaveAnswer::Discard; }
    QString openFile(const FileChoice&) override { return files.isEmpty() ? QString() : files.takeFirst(); }
    QString saveFile(const FileChoice& choice) override { return openFile(choice); }
    QDate chooseDay(const QDate& shown) override { return shown; }
    std::optional<Hemispheres> chooseHemispheres(const QString&, Hemispheres shown) override { return shown; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.takeFirst());
    }
};

class Studio {
public:
    // `simulator`: the kavorn-sim program; `arguments`: its options.
    Studio(QString simulator, QStringList arguments);
    ~Studio();

    // Starts the simulator, opens the main window and connects it.
    bool start();
    const QString& error() const { return m_error; }
    bool fail(const QString& why);

    MainWindow& window() { return *m_window; }
    ScriptedPrompts& prompts() { return m_prompts; }
    // A path in the studio's own temporary folder.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Runs the event loop until `done` says so; false after `ms`.
    static bool waitUntil(const std::function<bool()>& done, int ms);
    // Runs the event loop for `ms`.
    static void settle(int ms);

private:
    QString m_simulator;
    QStringList m_arguments;
    QProcess m_sim;
    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
    QString m_error;
};

}  // namespace pictures
}  // namespace kavorn
