#pragma once
// Everything the windows ask of the user or tell the user in a dialog goes
// through this one interface: the application shows Qt's dialogs
// (DialogPrompts), tests put their own answers in one place.

#include "core/eclipse/SequenceContacts.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace kavorn {

// What a file dialog shows.
struct FileChoice {
    QString title;
    // The folder it opens in, or a suggested file.
    QString start;
    QString filter;
    // Added when the user types a name without one; empty for none.
    QString defaultSuffix;
    // Asks before replacing an existing file (save dialogs).
    bool confirmOverwrite = false;
    // Names the dialog in the settings: it opens where it was left last time,
    // even in another run. Empty: nothing is remembered.
    QString key;
};

// What becomes of data not yet in a file before the window goes on.
enum class SaveAnswer { Save, Discard, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message the user must read before going on.
    virtual void warn(const QString& title, const QString& text) = 0;
    // A message shown without holding anything up (readings keep arriving).
    virtual void notify(const QString& title, const QString& text) = 0;
    // A yes/no question; `yesByDefault` says which button Enter takes.
    virtual bool confirm(const QString& title, const QString& question, bool yesByDefault) = 0;
    // Save, discard or cancel; Enter saves, Escape cancels.
    virtual SaveAnswer askToSave(const QString& title, const QString& question) = 0;
    // The path of a file to read or to write; empty when the user cancels.
    virtual QString openFile(const FileChoice& choice) = 0;
    virtual QString saveFile(const FileChoice& choice) = 0;
    // The day of the measurements, the picker opened on `shown`; `shown`
    // again when the user cancels.
    virtual QDate chooseDay(const QDate& shown) = 0;
    // The hemispheres of a place whose latitude and longitude were written
    // without them, the choice opened on `shown`; nothing when the user cancels.
    virtual std::optional<Hemispheres> chooseHemispheres(const QString& question, Hemispheres shown) = 0;
    // A short text, the field opened on `shown`; nothing when the user cancels.
    virtual std::optional<QString> askText(const QString& title, const QString& label, const QString& shown) = 0;
};

// Qt's message boxes and file dialogs, over the window active at the time
// (or `fallbackParent`).
class DialogPrompts final : public Prompts {
public:
    explicit DialogPrompts(QWidget* fallbackParent) : m_fallbackParent(fallbackParent) {}

    void warn(const QString& title, const QString& text) override;
    void notify(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& question, bool yesByDefault) override;
    SaveAnswer askToSave(const QString& title, const QString& question) override;
    QString openFile(const FileChoice& choice) override;
    QString saveFile(const FileChoice& choice) override;
    QDate chooseDay(const QDate& shown) override;
    std::optional<Hemispheres> chooseHemispheres(const QString& question, Hemispheres shown) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& shown) override;

private:
    QWidget* parent() const;

    QWidget* m_fallbackParent;
};

}  // namespace kavorn
