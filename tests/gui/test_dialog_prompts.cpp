// The dialogs the application shows: Qt's standard dialogs speak French with
// the application's translation, whatever the language of the machine, and
// file dialogs open where the user left them, even in a later run.

#include "gui/FrenchTranslations.h"
#include "gui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace kavorn;

// Opens the application's modal dialogs for real and answers them from inside, with no user at
// hand. A test queues a zero-delay timer and then calls a prompt that blocks; the dialog's own
// event loop fires the timer, whose lambda finds the active modal widget, reads it and closes it.
// The timer must therefore be queued before the prompt is called, and locals captured by reference
// stay alive because the call has not yet returned. The French translation installed at the start
// serves the tests that follow, and the folder test also goes through the application's stored
// settings.
class TestDialogPrompts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once, before the others, and runs none of them if it fails.
    void initTestCase()
    {
        // An English-speaking machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Installed after the English default locale is set, so French texts can't come from the
        // locale of the machine running the test.
        QVERIFY2(installFrenchTranslations(*QCoreApplication::instance()),
                 "Qt's French translation is missing (Debian package qt6-translations-l10n)");
    }

    void eraseConfirmationAsksInFrench()
    {
        DialogPrompts prompts(nullptr);
        QStringList texts;
        // Queued now, run once confirm() has its box on screen; started after confirm() it would
        // come too late, as that call waits for an answer.
        QTimer::singleShot(0, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Valider l'effacement de la mémoire"));
            // The ampersand marks the keyboard shortcut in a button's text and is taken out before
            // comparing.
            for (QAbstractButton* button : box->buttons())
                texts << button->text().remove(QLatin1Char('&'));
            // Ends the box with No as its result, which confirm() must turn into false.
            box->done(QMessageBox::No);
        });
        const bool yes = prompts.confirm(QStringLiteral("Effacement Flash"),
                                         QStringLiteral("Valider l'effacement de la mémoire"), true);
        QVERIFY(!yes);
        // The order of the buttons depends on the platform's style, so the texts are compared
        // sorted.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Non", "Oui"}));
    }

    // Before data are lost: save, discard or cancel, in French; Enter saves
    // and Escape cancels.
    void saveQuestionOffersTheThreeChoicesInFrench()
    {
        struct Case {
            QMessageBox::StandardButton pressed;
            SaveAnswer answer;
        };
        const Case cases[] = {{QMessageBox::Save, SaveAnswer::Save},
                              {QMessageBox::Discard, SaveAnswer::Discard},
                              {QMessageBox::Cancel, SaveAnswer::Cancel}};
        // One fresh box per answer: pressing Discard, for example, must make askToSave() return
        // SaveAnswer::Discard.
        for (const Case& c : cases) {
            DialogPrompts prompts(nullptr);
            QStringList texts;
            QString defaultText;
            QString escapeText;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QCOMPARE(box->text(), QStringLiteral("Les enregistrer ?"));
                for (QAbstractButton* button : box->buttons())
                    texts << button->text().remove(QLatin1Char('&'));
                // The default button is the one Enter presses, the escape button the one Escape
                // presses; both are read before the click closes the box.
                defaultText = box->defaultButton()->text().remove(QLatin1Char('&'));
                escapeText = box->escapeButton()->text().remove(QLatin1Char('&'));
                box->button(c.pressed)->click();
            });
            QCOMPARE(prompts.askToSave(QStringLiteral("Transfert de la mémoire"), QStringLiteral("Les enregistrer ?")),
                     c.answer);
            texts.sort();
            QCOMPARE(texts, (QStringList{"Annuler", "Enregistrer", "Ne pas enregistrer"}));
            QCOMPARE(defaultText, QStringLiteral("Enregistrer"));
            QCOMPARE(escapeText, QStringLiteral("Annuler"));
        }
    }

    // The day picker gives the day chosen, or the day it opened on when cancelled.
    void dayPickerGivesTheShownDayWhenCancelled()
    {
        for (const bool accept : {true, false}) {
            DialogPrompts prompts(nullptr);
            QTimer::singleShot(0, [accept] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* calendar = dialog->findChild<QCalendarWidget*>();
                QVERIFY(calendar);
                // Selected in both rounds, so that cancelling shows the selection is dropped:
                // accepted gives 15/12/2026, rejected gives back 02/01/2026.
                calendar->setSelectedDate(QDate(2026, 12, 15));
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
            QCOMPARE(prompts.chooseDay(QDate(2026, 1, 2)), accept ? QDate(2026, 12, 15) : QDate(2026, 1, 2));
        }
    }

    // Only the days the instrument can hold, 01/01/2000 to 31/12/2099 (it
    // writes the year on two digits), can be chosen.
    void dayPickerOffersTheInstrumentsDaysOnly()
    {
        // The days just outside either end, 31/12/1999 and 01/01/2100, and one far below.
        for (const QDate tried : {QDate(1999, 12, 31), QDate(1, 1, 1), QDate(2100, 1, 1)}) {
            DialogPrompts prompts(nullptr);
            QTimer::singleShot(0, [tried] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* calendar = dialog->findChild<QCalendarWidget*>();
                QVERIFY(calendar);
                QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
                QCOMPARE(calendar->maximumDate(), QDate(2099, 12, 31));
                calendar->setSelectedDate(tried);
                dialog->accept();
            });
            const QDate chosen = prompts.chooseDay(QDate(2026, 1, 2));
            // Asks only for a day within the bounds, not for a particular one: the picker may fall
            // back on the nearest limit or keep the opening day.
            QVERIFY2(chosen >= QDate(2000, 1, 1) && chosen <= QDate(2099, 12, 31), qPrintable(chosen.toString()));
        }
    }

    void fileDialogSpeaksFrench()
    {
        DialogPrompts prompts(nullptr);
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The Reject label goes in last, since the final check reads it with texts.last().
            texts << dialog->labelText(QFileDialog::LookIn) << dialog->labelText(QFileDialog::FileName)
                  << dialog->labelText(QFileDialog::Reject);
            dialog->reject();
        });
        const QString chosen =
            prompts.openFile({QStringLiteral("Choisir le fichier de données brutes à convertir"), QDir::tempPath(),
                              QStringLiteral("Data Photomètre (*.dat)"), QStringLiteral("dat"), false, QString()});
        // A rejected dialog gives an empty path.
        QVERIFY(chosen.isEmpty());
        QCOMPARE(texts.size(), 3);
        // Qt's own English labels, which would show if no translation reached the file dialog.
        for (const QString& english :
             {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Cancel")})
            QVERIFY2(!texts.contains(english), qPrintable(texts.join(" | ")));
        QCOMPARE(texts.last().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
    }

    // A dialog opens in the folder it was left in, in a later run too.
    void fileDialogsOpenWhereTheyWereLeft()
    {
        QTemporaryDir place;
        QVERIFY(place.isValid());
        // Removes the group with all its keys, so that a folder remembered by an earlier run can't
        // decide the result.
        QSettings().remove(QStringLiteral("dossiers"));
        // Only a name: the file is not created, which a dialog for saving allows.
        const QString chosen = QDir(place.path()).filePath(QStringLiteral("vol.dat"));
        // The user picks a file in `place`, then looks where the next dialogs open.
        auto answer = [](const QString& pick, QString* openedIn) {
            // The path is captured by value because the lambda runs after answer() has returned,
            // when a temporary such as the QString() passed below is gone. The pointer must stay
            // valid until the dialog closes.
            QTimer::singleShot(0, [pick, openedIn] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                *openedIn = dialog->directory().absolutePath();
                // An empty pick stands for a user who cancels.
                if (pick.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(pick);
                    // accept() is protected in QFileDialog but public in QDialog; being virtual,
                    // the call still reaches the file dialog's version.
                    static_cast<QDialog*>(dialog)->accept();
                }
            });
        };
        // The last field, "transfert", is the name under which the folder is stored, as
        // dossiers/transfert.
        FileChoice transfer{
            QStringLiteral("Enregistrer sous"), QString(), QStringLiteral("Fichiers données (*.dat)"), QString(), false,
            QStringLiteral("transfert")};
        QString openedIn;
        {
            // This block destroys the first DialogPrompts, so the next one can know the folder
            // only from what outlives the object.
            DialogPrompts prompts(nullptr);
            answer(chosen, &openedIn);
            QCOMPARE(prompts.saveFile(transfer), chosen);
        }
        // A later run: the same dialog opens there, another one does not.
        DialogPrompts prompts(nullptr);
        answer(QString(), &openedIn);
        // The returned path doesn't matter here; the lambda has noted the folder the dialog opened
        // in.
        prompts.saveFile(transfer);
        QCOMPARE(openedIn, QDir(place.path()).absolutePath());
        // Each dialog keeps its own folder, and a cancelled one changes nothing.
        QCOMPARE(QSettings().value(QStringLiteral("dossiers/transfert")).toString(), QDir(place.path()).absolutePath());
        // No dialog named "journal" was shown, so saving the folder of one must not have written
        // another's key.
        QVERIFY(!QSettings().contains(QStringLiteral("dossiers/journal")));
    }
};

// Creates the QApplication that widgets need, then runs the slots.
QTEST_MAIN(TestDialogPrompts)
#include "test_dialog_prompts.moc"
