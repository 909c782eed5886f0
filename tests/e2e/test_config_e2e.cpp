// The instrument's configuration against the simulated instrument on a
// pseudo-terminal: shown after connecting, edited and written, read back, and
// recorded in the report file at disconnection.

#include "core/session/InstrumentSession.h"
#include "gui/Look.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/widgets/ColorProgress.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace kavorn;
using kavorn::test::control;

// Drives the real main window by clicks and slider moves while a simulator process answers on a
// pseudo-terminal. Each test starts its own simulator, gives its port to the search through
// KAVORN_EXTRA_PORTS, builds a window with scripted prompts and connects. Results are checked on
// three sides: the widgets, the command log of the simulator and, in the first test, the report
// file. Replies arrive asynchronously, so a check that depends on one first waits for a text, a
// value or a log line.
class TestConfigurationE2E : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the test slots and skips them if a check here fails.
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");  // never touch the machine's own ports
        QVERIFY(m_tmp.isValid());
        // The report is later opened by a bare file name, so the working directory decides where
        // it is looked for.
        QVERIFY(QDir::setCurrent(m_tmp.path()));
    }

    // The steps build on one another: the values edited are those written, then read back, then
    // reported.
    void showsEditsWritesReadsAndReports()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7", "--records", "0", "--day", "14/03/2015", "--start", "21:30:00",
                            "--duration", "02:00:00"}),
                 qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        // Declared before the window, which keeps a pointer to it: locals are destroyed in reverse
        // order, so the prompts outlive the window.
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        auto* startBar = control<QSlider>(form, names::StartBar);
        auto* durationBar = control<QSlider>(form, names::DurationBar);
        // Reads a control by object name whether it is a label or an edit field: the label is
        // tried first, and a name that matches none falls through to the line edit.
        const auto text = [&](const char* name) {
            if (auto* label = form.findChild<QLabel*>(QString::fromLatin1(name)))
                return label->text();
            return control<QLineEdit>(form, name)->text();
        };

        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        // The wait covers the search, the probe and the configuration reply; the immediate
        // comparisons below rely on it.
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 10000);
        QCOMPARE(look::textColor(comment), look::clPurple);
        QCOMPARE(control<ColorProgress>(form, names::MemoryGauge)->progress(), 0);
        // Agrees with the 1677680 of the MEM field below taken at 100 a second: 16776.8 s, shown
        // as 4 h 39 min 36 s with the fraction dropped.
        QCOMPARE(text(names::RemainingTimeLabel), QStringLiteral("Il reste 04h 39mn 36s d'enregistrement"));
        QCOMPARE(text(names::RecordCountLabel), QStringLiteral("0"));
        QCOMPARE(text(names::DayLabel), QStringLiteral("14/03/2015"));
        // The bars count in seconds: 21:30:00 is 21 * 3600 + 30 * 60 = 77400.
        QCOMPARE(startBar->value(), 77400);
        QCOMPARE(durationBar->value(), 7200);
        QCOMPARE(text(names::StartEdit), QStringLiteral("21:30:00"));
        QCOMPARE(text(names::DurationEdit), QStringLiteral("02:00:00"));
        // Start plus duration: 77400 + 7200 = 84600 s, or 23:30:00.
        QCOMPARE(text(names::EndLabel), QStringLiteral("Fin 23:30:00 TU"));
        QCOMPARE(form.session().mode(), SessionMode::Idle);

        // Edit the window: a new day, two seconds later, three hours long.
        prompts.day = QDate(2026, 12, 15);
        // The day comes from the prompt, so prompts.day has to be set before this click.
        control<QAbstractButton>(form, names::DayButton)->click();
        // One click moves the start by one second, so two take it from 77400 to 77402.
        control<QAbstractButton>(form, names::StartRightArrow)->click();
        control<QAbstractButton>(form, names::StartRightArrow)->click();
        durationBar->setValue(3 * 3600);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("La configuration a changé"), 2000);

        auto* write = control<QAbstractButton>(form, names::WriteConfigurationButton);
        // isHidden() reads the widget's own flag, so the check does not depend on the window being
        // on screen.
        QVERIFY(!write->isHidden());
        write->click();
        const QString command = QStringLiteral("$C007MEM=1677680FD=15/12/2026@21:30:02DR=03:00:00");
        // The text is 49 characters long; the CR and LF that end it on the line make 51.
        QCOMPARE(command.size() + 2, 51);
        // The log spells CR and LF as visible escapes, hence the doubled backslashes.
        QVERIFY2(sim.waitForLog(command + QStringLiteral("\\r\\n")), qPrintable(sim.logLines().join('\n')));
        // What the simulator holds afterwards: the day, start and duration are the new ones, while
        // MEM stays at zero, not the 1677680 sent.
        QVERIFY(sim.waitForLog(QStringLiteral("CONFIG 007MEM=0000000FD=15/12/2026@21:30:02DR=03:00:00")));
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("La configuration est OK"), 2000);
        // The confirmation is temporary: the comment line goes back to naming the instrument by
        // itself.
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);

        // Move away, then read back what the instrument holds.
        startBar->setValue(0);
        control<QAbstractButton>(form, names::ReadConfigurationButton)->click();
        // Connecting already logged one $C?, so the second occurrence is the one that proves this
        // click sent a request.
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n"), 5000, 2));
        // The bar was just moved to 0, so 77402 can only come back from the instrument's reply.
        QTRY_COMPARE_WITH_TIMEOUT(startBar->value(), 77402, 5000);
        QCOMPARE(text(names::DayLabel), QStringLiteral("15/12/2026"));
        QCOMPARE(durationBar->value(), 10800);
        // The end is not wrapped at midnight: 77402 + 10800 = 88202 s shows as 24:30:02.
        QCOMPARE(text(names::EndLabel), QStringLiteral("Fin 24:30:02 TU"));
        QVERIFY(form.connectionPanel().commentState().configurationUnchanged);
        QCOMPARE(form.session().mode(), SessionMode::Idle);

        // Disconnect: the report records what the window showed.
        QFile::remove(QStringLiteral("KAVORN007_CONF.txt"));
        // The same button disconnects once connected.
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QFile report(QStringLiteral("KAVORN007_CONF.txt"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        // Compared as raw UTF-8 bytes: the file is opened without text translation, so the CRLF
        // line ends count too.
        QCOMPARE(report.readAll(), QStringLiteral("Photomètre n°7\r\n"
                                                  "---------------------------\r\n"
                                                  "Il reste 04h 39mn 36s d'enregistrement\r\n"
                                                  "Nombre d'enregistrements mémoire : 0\r\n"
                                                  "Jour des mesures : 15/12/2026\r\n"
                                                  "Heure de début des mesures : 21:30:02\r\n"
                                                  "Durée des mesures : 03:00:00\r\n"
                                                  "Fin 24:30:02 TU\r\n")
                                       .toUtf8());
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // A reply that cannot be read is refused whole: nothing of it is shown,
    // and the port that gave it as its first reply is passed over.
    void garbledReplyIsRefusedWhole()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--bad-config"}), qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        // Both spies are attached before the click so that no early signal is missed.
        QSignalSpy refused(&form.session(), &InstrumentSession::configurationRefused);
        QSignalSpy rejected(&form.session(), &InstrumentSession::candidateRejected);
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), ConnectionPanel::RejectedPortText, 10000);
        // An unreadable first reply is signalled as a rejected candidate, not as a refused
        // configuration.
        QCOMPARE(refused.size(), 0);
        QCOMPARE(rejected.at(0).at(0).toString(), sim.devicePath());
        QVERIFY(!comment->toolTip().isEmpty());
        QCOMPARE(look::textColor(comment), look::clRed);
        // The placeholders show that no part of the reply reached the window.
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("--/--/----"));
        QCOMPARE(control<QLineEdit>(form, names::StartEdit)->text(), QStringLiteral("--:--:--"));
        QVERIFY(control<QAbstractButton>(form, names::ReadConfigurationButton)->isHidden());
        // Rejecting the port does not end the search; the click below is made while it still runs.
        QCOMPARE(form.session().connection(), InstrumentSession::Connection::Searching);
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    // A member, so the directory lasts through both tests.
    QTemporaryDir m_tmp;
};

// Supplies main(); the .moc is included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestConfigurationE2E)
#include "test_config_e2e.moc"
