// Connecting, probing and disconnecting on the real main window, with
// in-memory serial lines standing for the ports.

#include "gui/MainWindow.h"
#include "gui/pages/Connection.h"
#include "support/PortMemory.h"
#include "core/link/SerialLink.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace kavorn;

namespace {

// A configuration reply as the instrument sends it: "#", 47 characters, "%".
const QByteArray kReply = "#007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00%";

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_tmp->path());  // the report file lands here
        m_ports = std::make_shared<MemoryPortFactory>();
        m_form = std::make_unique<MainWindow>(m_ports);
        m_form->showError = [this](const QString& m) { m_errors << m; };
        m_button = m_form->control<QPushButton>("BitBtn_Connexion");
        m_timer = m_form->control<QTimer>("Timer_Connexion");
    }
    void cleanup()
    {
        m_form.reset();
        m_ports.reset();
        QDir::setCurrent(QDir::tempPath());
        m_tmp.reset();
    }

    // With the instrument on the second port: the first is probed and closed,
    // the second answers and stays open; the configuration is then shown.
    void findsTheInstrumentOnTheSecondPort()
    {
        auto silent = m_ports->line(QStringLiteral("COM1"));
        auto instrument = m_ports->line(QStringLiteral("COM2"));
        instrument->setResponder([](const QByteArray& w) -> QByteArray {
            if (w == "$#\r\n") return "#" "#KAVORN" "%";
            if (w == "$C?\r\n") return kReply;
            return {};
        });
        m_form->connection().serialPortNames = [] { return QStringLiteral("COM1,COM2"); };

        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QCOMPARE(m_form->state().SessionMode, SessionMode::Connecting);
        QCOMPARE(m_form->connection().PortCandidates(), (QStringList{"COM1", "COM2"}));

        auto* comment = m_form->control<QLabel>("Label_Commentaire");
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);
        QCOMPARE(silent->takeWritten(), QByteArray("$#\r\n"));
        QVERIFY(!silent->isOpen());
        QVERIFY(instrument->isOpen());
        QCOMPARE(instrument->takeWritten(), QByteArray("$#\r\n$C?\r\n"));
        QVERIFY(!m_timer->isActive());
        QCOMPARE(m_form->state().SessionMode, SessionMode::Idle);
        QVERIFY(m_form->control<QToolButton>("SpeedButton_LireConfiguration")->isVisibleTo(m_form.get()));

        // Second click: "$Q" to the instrument, port closed, report written.
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(instrument->takeWritten(), QByteArray("$Q\r\n"));
        QVERIFY(!instrument->isOpen());
        QCOMPARE(m_button->text(), QStringLiteral("Connexion"));
        QVERIFY(comment->isHidden());
        QCOMPARE(comment->y(), 36);
        QVERIFY(m_form->control<QToolButton>("SpeedButton_LireConfiguration")->isHidden());
        QVERIFY(QFile::exists(QStringLiteral("KAVORN007_CONF.txt")));
        QVERIFY(m_errors.isEmpty());
    }

    // A greeting that was already received when the next tick closes the
    // port is handled during the close: the port is the instrument's and
    // must stay connected.
    void greetingHandledWhileClosingKeepsTheConnection()
    {
        auto instrument = m_ports->line(QStringLiteral("COM1"));
        m_ports->line(QStringLiteral("COM2"));
        m_form->connection().serialPortNames = [] { return QStringLiteral("COM1,COM2"); };

        m_timer->setInterval(3600 * 1000);              // drive the ticks by hand
        QTest::mouseClick(m_button, Qt::LeftButton);
        m_form->connection().Timer_ConnexionTimer();    // opens and probes COM1
        QCOMPARE(instrument->takeWritten(), QByteArray("$#\r\n"));
        instrument->inject("#" "#KAVORN" "%");
        QThread::msleep(100);  // framed by the reader, not yet handed to the window
        m_form->connection().Timer_ConnexionTimer();    // closes COM1: the greeting comes out

        QVERIFY(m_form->link().Active());
        QCOMPARE(m_form->link().Device(), QStringLiteral("COM1"));
        QVERIFY(instrument->isOpen());
        QCOMPARE(m_form->state().SessionMode, SessionMode::Configuration);
        QVERIFY(instrument->takeWritten().endsWith("$C?\r\n"));
        QVERIFY(!m_timer->isActive());
    }

    // Without a greeting the next tick moves on to the next candidate.
    void tickWithoutGreetingMovesOn()
    {
        auto first = m_ports->line(QStringLiteral("COM1"));
        auto second = m_ports->line(QStringLiteral("COM2"));
        m_form->connection().serialPortNames = [] { return QStringLiteral("COM1,COM2"); };
        m_timer->setInterval(3600 * 1000);  // drive the ticks by hand
        QTest::mouseClick(m_button, Qt::LeftButton);
        m_form->connection().Timer_ConnexionTimer();
        m_form->connection().Timer_ConnexionTimer();
        QVERIFY(!first->isOpen());
        QVERIFY(second->isOpen());
        QCOMPARE(second->written(), QByteArray("$#\r\n"));
        QCOMPARE(m_form->state().SessionMode, SessionMode::Connecting);
        QVERIFY(m_timer->isActive());
    }

    // No port at all: twenty passes of one tick, then the comment line says so
    // and keeps saying so; the button still offers to disconnect.
    void givesUpAfterTwentyPasses()
    {
        m_form->connection().serialPortNames = [] { return QString(); };
        m_timer->setInterval(5);  // the passes are counted, not timed
        QTest::mouseClick(m_button, Qt::LeftButton);
        auto* comment = m_form->control<QLabel>("Label_Commentaire");
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), Connection::NoInstrumentText, 5000);
        QCOMPARE(m_form->connection().ProbePasses(), Connection::MaxProbePasses);
        QVERIFY(!m_timer->isActive());
        QVERIFY(!m_form->link().Active());
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QTest::qWait(100);
        QCOMPARE(comment->text(), Connection::NoInstrumentText);

        QTest::mouseClick(m_button, Qt::LeftButton);  // back to disconnected
        QCOMPARE(m_button->text(), QStringLiteral("Connexion"));
        QVERIFY(QFile::exists(QStringLiteral("KAVORN000_CONF.txt")));
    }

    // A port that reports CTS off is opened but never sent the probe.
    void portWithoutCtsIsNotProbed()
    {
        auto line = m_ports->line(QStringLiteral("COM1"));
        line->setCts(false);
        m_form->connection().serialPortNames = [] { return QStringLiteral("COM1"); };
        m_timer->setInterval(3600 * 1000);  // drive the tick by hand
        QTest::mouseClick(m_button, Qt::LeftButton);
        m_form->connection().Timer_ConnexionTimer();
        QVERIFY(line->isOpen());
        QCOMPARE(line->written(), QByteArray());
    }

    // A packet that does not begin with "#" while connecting is ignored.
    void strayPacketWhileConnectingIsIgnored()
    {
        m_form->connection().GreetingStep("xKAVORN");
        m_form->state().SessionMode = SessionMode::Connecting;
        m_form->connection().GreetingStep("xKAVORN");
        QCOMPARE(m_form->state().SessionMode, SessionMode::Connecting);
        m_form->connection().GreetingStep("#KAVORN");
        QCOMPARE(m_form->state().SessionMode, SessionMode::Configuration);
    }

    // Closing the window with a port open says goodbye to the instrument.
    void closingTheWindowQuitsTheInstrument()
    {
        auto line = m_ports->line(QStringLiteral("COM1"));
        m_form->link().setDevice(QStringLiteral("COM1"));
        m_form->link().OpenPort();
        m_form->show();
        m_form->close();
        QCOMPARE(line->written(), QByteArray("$Q\r\n"));
        QVERIFY(!line->isOpen());
    }

    void closingTheWindowWithoutPortSendsNothing()
    {
        auto line = m_ports->line(QStringLiteral("COM1"));
        m_form->show();
        m_form->close();
        QCOMPARE(line->openCount(), 0);
        QCOMPARE(line->written(), QByteArray());
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::shared_ptr<MemoryPortFactory> m_ports;
    std::unique_ptr<MainWindow> m_form;
    QPushButton* m_button = nullptr;
    QTimer* m_timer = nullptr;
    QStringList m_errors;
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
