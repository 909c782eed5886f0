// Qt's standard dialogs speak French with the application's translation,
// whatever the language of the machine.

#include "gui/FrenchTranslations.h"
#include "gui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

using namespace kavorn;

// Runs real modal dialogs and reads their captions from inside. The default locale is set to
// English and the French translations are installed once, before both tests. Each test queues a
// zero-delay timer before calling DialogPrompts, because that call returns only once the dialog is
// closed. The timer's lambda collects the texts and dismisses the dialog, and the checks after the
// call compare what it collected.
class TestFrenchDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // An English-speaking machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(installFrenchTranslations(*QCoreApplication::instance()),
                 "Qt's French translation is missing (Debian package qt6-translations-l10n)");
    }

    void eraseConfirmationAsksInFrench()
    {
        DialogPrompts prompts(nullptr);
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Valider l'effacement de la mémoire"));
            // The ampersand only marks a shortcut key, so it is removed: "&Oui" is compared as
            // "Oui".
            for (QAbstractButton* button : box->buttons())
                texts << button->text().remove(QLatin1Char('&'));
            box->done(QMessageBox::No);
        });
        const bool yes = prompts.confirm(QStringLiteral("Effacement Flash"),
                                         QStringLiteral("Valider l'effacement de la mémoire"), true);
        QVERIFY(!yes);
        // Which button comes first does not matter here; sorting puts "Non" before "Oui" in either
        // case.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Non", "Oui"}));
    }

    void fileDialogSpeaksFrench()
    {
        DialogPrompts prompts(nullptr);
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            texts << dialog->labelText(QFileDialog::LookIn) << dialog->labelText(QFileDialog::FileName)
                  << dialog->labelText(QFileDialog::Reject);
            dialog->reject();
        });
        const QString chosen = prompts.openFile({QStringLiteral("Choisir le fichier de données brutes à convertir"),
                                                 QDir::tempPath(), QStringLiteral("Data Photomètre (*.dat)"),
                                                 QStringLiteral("dat"), false});
        QVERIFY(chosen.isEmpty());
        QCOMPARE(texts.size(), 3);
        // The look-in and file name labels need only differ from the English ones, so a new
        // wording in Qt's translation does not break the test. The reject button, collected last,
        // is matched exactly below.
        for (const QString& english : {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Cancel")})
            QVERIFY2(!texts.contains(english), qPrintable(texts.join(" | ")));
        QCOMPARE(texts.last().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
    }
};

QTEST_MAIN(TestFrenchDialogs)
#include "test_french_dialogs.moc"
