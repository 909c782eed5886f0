// Connecting to the simulated instrument on a pseudo-terminal, the way the
// user does it: one click, the probing finds it, the configuration shows.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "support/FakePrompts.h"
#include "support/SilentPty_posix.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace kavorn;
using kavorn::test::control;

namespace {

// The search probes one port every half second, as the user is told.
constexpr int TickMs = 500;

}  // namespace

class TestConnectionE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The probing order is checked: no port remembered from an earlier run.
        QSettings().remove(QStringLiteral("connexion"));
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");  // never touch the machine's own ports
        QDir::setCurrent(m_tmp.path());
    }

    void connectsThroughASilentPortAndDisconnects()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7"}), qPrintable(sim.error()));
        test::SilentPty silent;
        QVERIFY(!silent.path().isEmpty());
        // The port that never answers is listed first.
        qputenv("KAVORN_EXTRA_PORTS", (silent.path() + QDir::listSeparator() + sim.devicePath()).toLocal8Bit());

        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        auto* button = control<QPushButton>(form, names::ConnectButton);
        auto* comment = control<QLabel>(form, names::CommentLabel);

        // The ticks are driven here: the first probes the silent port, the
        // second the instrument, which is then found without another tick.
        auto* probeTimer = control<QTimer>(form, names::ProbeTimer);
        QCOMPARE(probeTimer->interval(), TickMs);
        probeTimer->setInterval(24 * 3600 * 1000);
        const auto tick = [&] { QMetaObject::invokeMethod(probeTimer, "timeout", Qt::DirectConnection); };
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(probeTimer->isActive());
        tick();
        QByteArray toSilent;
        QTRY_VERIFY((toSilent += silent.drain()).contains("$#\r\n"));  // probed, never answers
        QCOMPARE(form.session().mode(), SessionMode::Connecting);
        tick();
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 10000);
        QVERIFY(!probeTimer->isActive());
        QVERIFY(sim.waitForLog(QStringLiteral("$#\\r\\n")));
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n")));
        QCOMPARE((toSilent + silent.drain()).count("$#\r\n"), 1);  // probed once, never answered
        QCOMPARE(form.session().portName(), sim.devicePath());
        QCOMPARE(form.session().candidates(), (QStringList{silent.path(), sim.devicePath()}));
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("14/03/2015"));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QCOMPARE(button->text(), QStringLiteral("Connexion"));
        QVERIFY(!form.session().isPortOpen());
        QVERIFY(QFile::exists(QStringLiteral("KAVORN007_CONF.txt")));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // With the search's own timer: the instrument, the only candidate, is
    // found at the first tick, half a second after the click. A loaded
    // machine slow to answer may need more ticks: only the lower bound holds.
    void connectsOnTheFirstCandidateInAboutHalfASecond()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start(), qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        auto* button = control<QPushButton>(form, names::ConnectButton);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        auto* probeTimer = control<QTimer>(form, names::ProbeTimer);
        QSignalSpy ticks(probeTimer, &QTimer::timeout);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(probeTimer->interval(), TickMs);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 10000);
        const qint64 elapsed = clock.elapsed();
        qInfo("Click to configuration shown, instrument on the first candidate: %lld ms, %lld tick(s)", elapsed,
              qint64(ticks.size()));
        QVERIFY(!probeTimer->isActive());
        QVERIFY2(ticks.size() >= 1, qPrintable(QString::number(ticks.size())));
        // Found by a tick, not before the first.
        QVERIFY2(elapsed >= TickMs * 9 / 10, qPrintable(QString::number(elapsed)));
        // A second connection after a disconnection goes through probing again.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.session().mode(), SessionMode::Connecting);
        QCOMPARE(comment->text(), QStringLiteral("En cours..."));
        QTRY_COMPARE_WITH_TIMEOUT(form.session().mode(), SessionMode::Idle, 10000);
        QVERIFY(sim.waitForLog(QStringLiteral("$#\\r\\n"), 5000, 2));
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n"), 5000, 2));
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestConnectionE2E)
#include "test_connection_e2e.moc"
