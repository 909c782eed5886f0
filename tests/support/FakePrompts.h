#pragma once
// Prompts for tests: the answers are set in advance, every message and
// question is kept for the test to read, and nothing ever blocks.
//
//   kavorn::test::FakePrompts prompts;
//   prompts.files << "/tmp/vol.dat";        // the next file dialog's answer
//   prompts.confirmAnswers << false;        // the next question's answer
//   kavorn::MainWindow window(ports, &prompts);
//   ...
//   QCOMPARE(prompts.warnings, QStringList{});

#include "gui/Prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace kavorn::test {

class FakePrompts final : public Prompts {
public:
    // Texts of the messages, in order.
    QStringList warnings;  // warn(): the user had to read them
    QStringList notices;   // notify(): shown without blocking
    // Titles of the messages, in the same order as all messages.
    QStringList titles;
    // Questions asked, and the answers they get in order (then defaultAnswer).
    QStringList questions;
    // Which button Enter would take in each question (true: Yes).
    QList<bool> yesByDefault;
    QList<bool> confirmAnswers;
    bool defaultAnswer = true;
    // Save/discard/cancel questions asked, and their answers in order (then
    // Cancel: nothing is lost behind a test's back).
    QStringList saveQuestions;
    QList<SaveAnswer> saveAnswers;
    // Answers of the file dialogs in order; an empty text or none left: cancelled.
    QStringList files;
    QList<FileChoice> fileDialogs;
    // Answer of the day picker; invalid: the user cancels (the day shown stays).
    QDate day;
    // Answer of the hemispheres question (nothing: cancelled), and the
    // questions asked.
    std::optional<Hemispheres> hemispheres;
    QStringList hemisphereQuestions;
    // Answers of the text questions in order (nothing, or none left:
    // cancelled), and the labels asked.
    QList<std::optional<QString>> texts;
    QStringList textQuestions;
    // Runs while a warning is "open", as the window's events go on turning
    // under a modal message box.
    std::function<void()> whileWarning;

    void warn(const QString& title, const QString& text) override
    {
        titles << title;
        warnings << text;
        if (whileWarning)
            whileWarning();
    }
    void notify(const QString& title, const QString& text) override
    {
        titles << title;
        notices << text;
    }
    bool confirm(const QString&, const QString& question, bool yesIsDefault) override
    {
        questions << question;
        yesByDefault << yesIsDefault;
        return confirmAnswers.isEmpty() ? defaultAnswer : confirmAnswers.takeFirst();
    }
    SaveAnswer askToSave(const QString&, const QString& question) override
    {
        saveQuestions << question;
        return saveAnswers.isEmpty() ? SaveAnswer::Cancel : saveAnswers.takeFirst();
    }
    QString openFile(const FileChoice& choice) override { return nextFile(choice); }
    QString saveFile(const FileChoice& choice) override { return nextFile(choice); }
    QDate chooseDay(const QDate& shown) override { return day.isValid() ? day : shown; }
    std::optional<Hemispheres> chooseHemispheres(const QString& question, Hemispheres) override
    {
        hemisphereQuestions << question;
        return hemispheres;
    }

    std::optional<QString> askText(const QString&, const QString& label, const QString&) override
    {
        textQuestions << label;
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }

    // Every message, warnings then notices.
    QStringList messages() const { return warnings + notices; }

private:
    QString nextFile(const FileChoice& choice)
    {
        fileDialogs << choice;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

}  // namespace kavorn::test
