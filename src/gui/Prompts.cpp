#include "gui/Prompts.h"

#include "gui/CalendarDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kavorn {

namespace {

QString runFileDialog(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, choice.Title, choice.Start, choice.Filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!choice.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !choice.ConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QWidget* DialogPrompts::parent() const
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : m_fallbackParent;
}

void DialogPrompts::warn(const QString& title, const QString& text)
{
    QMessageBox::warning(parent(), title, text);
}

void DialogPrompts::notify(const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool DialogPrompts::confirm(const QString& title, const QString& question, bool yesByDefault)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent());
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
    dialog.exec();
    return dialog.date();
}

}  // namespace kavorn
