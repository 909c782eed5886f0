/*
 * Each question runs its own dialog and comes back as a plain value, so callers don't handle
 * dialog widgets. Cancelling gives an empty path, nullopt or SaveAnswer::Cancel, depending on the
 * question. The dialogs are placed over the window returned by parent(), asked again at each call.
 * Opening and saving files share runFileDialog, which reads the last folder from QSettings through
 * startPlace and writes it back once a file is chosen. All but notify() hold the caller until the
 * user has answered.
 */
#include "gui/Prompts.h"

#include "gui/CalendarDialog.h"
#include "gui/widgets/WindowPlace.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace kavorn {

namespace {

// Reading and writing the folder both build the key here, so they can't drift apart; key "export"
// is stored as "dossiers/export".
QString settingsKey(const FileChoice& choice)
{
    return QStringLiteral("dossiers/") + choice.key;
}

// Where the dialog opens: the folder of `Start`, or else the folder the
// dialog was left in last time; a bare suggested name goes into that folder.
QString startPlace(const FileChoice& choice)
{
    if (choice.key.isEmpty())
        return choice.start;
    const QString remembered = QSettings().value(settingsKey(choice)).toString();
    // The remembered folder may have been deleted or be on a drive no longer mounted, so it is
    // used only while it exists.
    if (remembered.isEmpty() || !QDir(remembered).exists())
        return choice.start;
    if (choice.start.isEmpty())
        return remembered;
    // Only a bare name is moved: with "/data/nuits" remembered, "a.csv" becomes
    // "/data/nuits/a.csv", while "/tmp/a.csv" or "sub/a.csv" is returned as given.
    if (QFileInfo(choice.start).isRelative() && !choice.start.contains(QLatin1Char('/')))
        return QDir(remembered).filePath(choice.start);
    return choice.start;
}

QString runFileDialog(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, choice.title, startPlace(choice), choice.filter);
    dialog.setAcceptMode(mode);
    // AnyFile lets the user type a name that doesn't exist yet, which saving needs; ExistingFile
    // refuses one when opening.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!choice.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.defaultSuffix);
    // Qt's option is the negative one, hence the inversion: a choice that leaves confirmOverwrite
    // false gets no question before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !choice.confirmOverwrite);
    keepOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    // Reached only after a file was accepted, so a cancelled dialog leaves the earlier folder in
    // place. The folder is stored absolute, to mean the same place in a run started elsewhere.
    if (!choice.key.isEmpty())
        QSettings().setValue(settingsKey(choice), QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace

QWidget* DialogPrompts::parent() const
{
    // activeWindow() is null when none of the program's windows has the focus; the dialog then
    // goes over the fallback.
    QWidget* active = QApplication::activeWindow();
    return active ? active : m_fallbackParent;
}

void DialogPrompts::warn(const QString& title, const QString& text)
{
    QMessageBox::warning(parent(), title, text);
}

void DialogPrompts::notify(const QString& title, const QString& text)
{
    // open() returns at once, so the box must outlive this call: it is made on the heap and
    // deletes itself when closed. A box on the stack would vanish on return.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    keepOnScreen(*box);
    box->open();
}

bool DialogPrompts::confirm(const QString& title, const QString& question, bool yesByDefault)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent());
    keepOnScreen(box);
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    // Escape counts as No, the only button with a rejecting role, whichever button is the default.
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer DialogPrompts::askToSave(const QString& title, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, title, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent());
    // The same words on every system (Qt names the discard button by platform).
    box.button(QMessageBox::Save)->setText(QStringLiteral("Enregistrer"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Ne pas enregistrer"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    keepOnScreen(box);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveAnswer::Save;
        case QMessageBox::Discard:
            return SaveAnswer::Discard;
        // Whatever isn't an explicit Save or Discard counts as Cancel, so closing the box never
        // loses data.
        default:
            return SaveAnswer::Cancel;
    }
}

QString DialogPrompts::openFile(const FileChoice& choice)
{
    return runFileDialog(parent(), choice, QFileDialog::AcceptOpen);
}

QString DialogPrompts::saveFile(const FileChoice& choice)
{
    return runFileDialog(parent(), choice, QFileDialog::AcceptSave);
}

QDate DialogPrompts::chooseDay(const QDate& shown)
{
    CalendarDialog dialog(parent());
    dialog.setDate(shown);
    // The result of exec() is not looked at: the day returned is the one the dialog holds once
    // closed.
    dialog.exec();
    return dialog.date();
}

std::optional<Hemispheres> DialogPrompts::chooseHemispheres(const QString& question, Hemispheres shown)
{
    QDialog dialog(parent());
    dialog.setWindowTitle(QStringLiteral("Hémisphères"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(question, &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    auto* latitude = new QComboBox(&dialog);
    latitude->addItems({QStringLiteral("Nord"), QStringLiteral("Sud")});
    // Index 0 means north here and east below; the answer is read back by the same indexes, so the
    // order of the items must change together with both ends.
    latitude->setCurrentIndex(shown.north ? 0 : 1);
    auto* longitude = new QComboBox(&dialog);
    longitude->addItems({QStringLiteral("Est"), QStringLiteral("Ouest")});
    longitude->setCurrentIndex(shown.east ? 0 : 1);
    form->addRow(QStringLiteral("Latitude :"), latitude);
    form->addRow(QStringLiteral("Longitude :"), longitude);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    keepOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The boxes belong to the dialog, which is destroyed on return, so their choices are copied
    // out here.
    return Hemispheres{latitude->currentIndex() == 0, longitude->currentIndex() == 0};
}

std::optional<QString> DialogPrompts::askText(const QString& title, const QString& label, const QString& shown)
{
    // An empty text can be a real answer; only this flag tells it from a cancelled dialog, where
    // getText() also returns an empty string.
    bool accepted = false;
    const QString text = QInputDialog::getText(parent(), title, label, QLineEdit::Normal, shown, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}

}  // namespace kavorn
