// The instrument's configuration against the simulated instrument on a
// pseudo-terminal: shown after connecting, edited and written, read back, and
// recorded in the report file at disconnection.

#include "gui/MainWindow.h"
#include "gui/Look.h"
#include "support/SimProcess.h"
#include "gui/pages/ConfigurationView.h"
#include "gui/pages/WindowEditor.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/ColorProgress.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace kavorn;

class TestConfigurationE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");  // never touch the machine's own ports
        QVERIFY(m_tmp.isValid());
        QVERIFY(QDir::setCurrent(m_tmp.path()));
    }

    void showsEditsWritesReadsAndReports()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7", "--records", "0", "--day", "14/03/2015", "--start", "21:30:00",
                            "--duration", "02:00:00"}),
                 qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        MainWindow form;
        QStringList errors;
        form.showError = [&](const QString& m) { errors << m; };
        auto* comment = form.control<QLabel>("Label_Commentaire");
        auto* startBar = form.control<QSlider>("TrackBar_DebutMesures");
        auto* durationBar = form.control<QSlider>("TrackBar_DureeMesures");
        const auto text = [&](const char* name) {
            if (auto* label = form.findChild<QLabel*>(QString::fromLatin1(name)))
                return label->text();
            return form.control<QLineEdit>(name)->text();
        };

        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 10000);
        QCOMPARE(look::textColor(comment), look::clPurple);
        QCOMPARE(form.control<ColorProgress>("ColorProgress_OccupationMemoire")->Progress(), 0);
        QCOMPARE(text("Label_ResteEnregistrementMemoire"), QStringLiteral("Il reste 04h 39mn 36s d'enregistrement"));
        QCOMPARE(text("Label_NombreEnregistrementsMemoire"), QStringLiteral("0"));
        QCOMPARE(text("Label_JourDesMesures"), QStringLiteral("14/03/2015"));
        QCOMPARE(startBar->value(), 77400);
        QCOMPARE(durationBar->value(), 7200);
        QCOMPARE(text("Edit_DebutMesures"), QStringLiteral("21:30:00"));
        QCOMPARE(text("Edit_DureeMesures"), QStringLiteral("02:00:00"));
        QCOMPARE(text("Label_FinMesures"), QStringLiteral("Fin 23:30:00 TU"));
        QCOMPARE(form.state().SessionMode, SessionMode::Idle);

        // Edit the window: a new day, two seconds later, three hours long.
        form.windowEditor().chooseDay = [](const QDate&) { return QDate(2026, 12, 15); };
        form.control<QAbstractButton>("Button_JourDesMesures")->click();
        form.control<QAbstractButton>("Arrow_DroiteDebutMesures")->click();
        form.control<QAbstractButton>("Arrow_DroiteDebutMesures")->click();
        durationBar->setValue(3 * 3600);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("La configuration a changé"), 2000);

        auto* write = form.control<QAbstractButton>("SpeedButton_EcrireConfiguration");
        QVERIFY(!write->isHidden());
        write->click();
        const QString command = QStringLiteral("$C007MEM=1677680FD=15/12/2026@21:30:02DR=03:00:00");
        QCOMPARE(command.size() + 2, 51);
        QVERIFY2(sim.waitForLog(command + QStringLiteral("\\r\\n")), qPrintable(sim.logLines().join('\n')));
        QVERIFY(sim.waitForLog(QStringLiteral("CONFIG 007MEM=0000000FD=15/12/2026@21:30:02DR=03:00:00")));
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("La configuration est OK"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);

        // Move away, then read back what the instrument holds.
        startBar->setValue(0);
        form.control<QAbstractButton>("SpeedButton_LireConfiguration")->click();
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n"), 5000, 2));
        QTRY_COMPARE_WITH_TIMEOUT(startBar->value(), 77402, 5000);
        QCOMPARE(text("Label_JourDesMesures"), QStringLiteral("15/12/2026"));
        QCOMPARE(durationBar->value(), 10800);
        QCOMPARE(text("Label_FinMesures"), QStringLiteral("Fin 24:30:02 TU"));
        QVERIFY(form.state().ConfigurationUnchanged);
        QCOMPARE(form.state().SessionMode, SessionMode::Idle);

        // Disconnect: the report records what the window showed.
        QFile::remove(QStringLiteral("KAVORN007_CONF.txt"));
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QFile report(QStringLiteral("KAVORN007_CONF.txt"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(report.readAll(), QStringLiteral("Photomètre n°7\r\n"
                                                  "---------------------------\r\n"
                                                  "Il reste 04h 39mn 36s d'enregistrement\r\n"
                                                  "Nombre d'enregistrements mémoire : 0\r\n"
                                                  "Jour des mesures : 15/12/2026\r\n"
                                                  "Heure de début des mesures : 21:30:02\r\n"
                                                  "Durée des mesures : 03:00:00\r\n"
                                                  "Fin 24:30:02 TU\r\n")
                                       .toUtf8());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    void garbledReplyIsRefusedWhole()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--bad-config"}), qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        MainWindow form;
        QStringList errors;
        form.showError = [&](const QString& m) { errors << m; };
        auto* comment = form.control<QLabel>("Label_Commentaire");
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Réponse non comprise"), 10000);
        QCOMPARE(look::textColor(comment), look::clRed);
        QCOMPARE(form.control<QLabel>("Label_JourDesMesures")->text(), QStringLiteral("--/--/----"));
        QCOMPARE(form.control<QLineEdit>("Edit_DebutMesures")->text(), QStringLiteral("--:--:--"));
        QCOMPARE(form.state().SessionMode, SessionMode::Configuration);
        // The link still works: the read button is answered again.
        form.control<QAbstractButton>("SpeedButton_LireConfiguration")->click();
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n"), 5000, 2));
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestConfigurationE2E)
#include "test_config_e2e.moc"
