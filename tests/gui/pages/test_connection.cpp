// Connecting, probing and disconnecting on the real main window, with
// in-memory serial lines standing for the ports.

#include "support/WindowFixture.h"

#include "core/dump/TransferTexts.h"
#include "core/session/InstrumentSession.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/pages/ConnectionPanel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace kavorn;
using kavorn::test::WindowFixture;

namespace {

// A configuration reply as the instrument sends it: "#", 47 characters, "%".
const QByteArray kReply = "#007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00%";

// The probing ticks are driven by hand: the timer keeps running, but its
// interval is too long to tick during a test.
constexpr int HandDriven = 3600 * 1000;

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_tmp->path());  // the report file lands here
        m_f = std::make_unique<WindowFixture>();
        m_button = m_f->c<QPushButton>(names::ConnectButton);
        m_timer = m_f->c<QTimer>(names::ProbeTimer);
    }
    void cleanup()
    {
        m_f.reset();
        QDir::setCurrent(QDir::tempPath());
        m_tmp.reset();
    }

    // With the instrument on the second port: the first is probed and closed,
    // the second answers and stays open; the configuration is then shown.
    void findsTheInstrumentOnTheSecondPort()
    {
        auto silent = m_f->ports->line(QStringLiteral("COM1"));
        auto instrument = m_f->ports->line(QStringLiteral("COM2"));
        instrument->setResponder([](const QByteArray& w) -> QByteArray {
            if (w == "$#\r\n")
                return "#"
                       "#KAVORN"
                       "%";
            if (w == "$C?\r\n")
                return kReply;
            return {};
        });
        session().portNames = [] { return QStringLiteral("COM1,COM2"); };

        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QCOMPARE(session().mode(), SessionMode::Connecting);
        QCOMPARE(session().connection(), InstrumentSession::Connection::Searching);
        QCOMPARE(session().candidates(), (QStringList{"COM1", "COM2"}));

        auto* comment = m_f->c<QLabel>(names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);
        QCOMPARE(silent->takeWritten(), QByteArray("$#\r\n"));
        QVERIFY(!silent->isOpen());
        QVERIFY(instrument->isOpen());
        QCOMPARE(instrument->takeWritten(), QByteArray("$#\r\n$C?\r\n"));
        QVERIFY(!m_timer->isActive());
        QCOMPARE(session().mode(), SessionMode::Idle);
        QCOMPARE(session().connection(), InstrumentSession::Connection::Connected);
        QCOMPARE(session().portName(), QStringLiteral("COM2"));
        QVERIFY(m_f->c<QToolButton>(names::ReadConfigurationButton)->isVisibleTo(m_f->window.get()));
        QVERIFY(m_f->c<QToolButton>(names::WriteConfigurationButton)->isVisibleTo(m_f->window.get()));

        // Second click: "$Q" to the instrument, port closed, report written.
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(instrument->takeWritten(), QByteArray("$Q\r\n"));
        QVERIFY(!instrument->isOpen());
        QCOMPARE(session().connection(), InstrumentSession::Connection::Disconnected);
        QCOMPARE(m_button->text(), QStringLiteral("Connexion"));
        QVERIFY(comment->isHidden());
        QCOMPARE(comment->y(), 36);
        QVERIFY(m_f->c<QToolButton>(names::ReadConfigurationButton)->isHidden());
        QVERIFY(m_f->c<QToolButton>(names::WriteConfigurationButton)->isHidden());
        QVERIFY(QFile::exists(QStringLiteral("KAVORN007_CONF.txt")));
        QVERIFY2(m_f->prompts.messages().isEmpty(), qPrintable(m_f->prompts.messages().join('\n')));
    }

    // A greeting that was already received when the next tick closes the
    // port is handled during the close: the port is the instrument's and
    // must stay connected.
    void greetingHandledWhileClosingKeepsTheConnection()
    {
        auto instrument = m_f->ports->line(QStringLiteral("COM1"));
        m_f->ports->line(QStringLiteral("COM2"));
        session().portNames = [] { return QStringLiteral("COM1,COM2"); };

        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        session().probeNext();  // opens and probes COM1
        QCOMPARE(instrument->takeWritten(), QByteArray("$#\r\n"));
        instrument->inject(
            "#"
            "#KAVORN"
            "%");
        instrument->waitForReader();  // framed by the reader, not yet handed to the session
        session().probeNext();        // closes COM1: the greeting comes out

        QVERIFY(session().isPortOpen());
        QCOMPARE(session().portName(), QStringLiteral("COM1"));
        QVERIFY(instrument->isOpen());
        QCOMPARE(session().mode(), SessionMode::Configuration);
        QCOMPARE(session().connection(), InstrumentSession::Connection::Connected);
        QVERIFY(instrument->takeWritten().endsWith("$C?\r\n"));
        QVERIFY(!m_timer->isActive());

        // The configuration asked for on the reopened port is shown.
        instrument->inject(kReply);
        QTRY_COMPARE_WITH_TIMEOUT(m_f->c<QLabel>(names::CommentLabel)->text(), QStringLiteral("Photomètre n°7"), 5000);
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

    // Without a greeting the next tick moves on to the next candidate.
    void tickWithoutGreetingMovesOn()
    {
        auto first = m_f->ports->line(QStringLiteral("COM1"));
        auto second = m_f->ports->line(QStringLiteral("COM2"));
        session().portNames = [] { return QStringLiteral("COM1,COM2"); };
        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        session().probeNext();
        session().probeNext();
        QVERIFY(!first->isOpen());
        QVERIFY(second->isOpen());
        QCOMPARE(second->written(), QByteArray("$#\r\n"));
        QCOMPARE(session().mode(), SessionMode::Connecting);
        QVERIFY(m_timer->isActive());
    }

    // The probing tick is the timer's: a tick emitted on the timer found by
    // name probes like the session's own call.
    void timerTickProbes()
    {
        auto line = m_f->ports->line(QStringLiteral("COM1"));
        session().portNames = [] { return QStringLiteral("COM1"); };
        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(line->written(), QByteArray());
        QMetaObject::invokeMethod(m_timer, "timeout", Qt::DirectConnection);
        QVERIFY(line->isOpen());
        QCOMPARE(line->written(), QByteArray("$#\r\n"));
    }

    // No port at all: twenty passes of one tick, then the comment line says so
    // and keeps saying so; the button still offers to disconnect.
    void givesUpAfterTwentyPasses()
    {
        session().portNames = [] { return QString(); };
        QSignalSpy givenUp(&session(), &InstrumentSession::searchGivenUp);
        m_timer->setInterval(5);  // the passes are counted, not timed
        QTest::mouseClick(m_button, Qt::LeftButton);
        auto* comment = m_f->c<QLabel>(names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), ConnectionPanel::NoInstrumentText, 5000);
        QCOMPARE(session().probePasses(), InstrumentSession::MaxProbePasses);
        QCOMPARE(session().connection(), InstrumentSession::Connection::GivenUp);
        QCOMPARE(givenUp.size(), 1);
        QVERIFY(!m_timer->isActive());
        QVERIFY(!session().isPortOpen());
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QVERIFY(!comment->isHidden());
        QCOMPARE(look::textColor(comment), look::clRed);
        QVERIFY(m_f->c<QWidget>(names::ConnectionProgress)->isHidden());
        QTest::qWait(100);
        QCOMPARE(comment->text(), ConnectionPanel::NoInstrumentText);
        QCOMPARE(givenUp.size(), 1);

        QTest::mouseClick(m_button, Qt::LeftButton);  // back to disconnected
        QCOMPARE(m_button->text(), QStringLiteral("Connexion"));
        QCOMPARE(session().connection(), InstrumentSession::Connection::Disconnected);
        QVERIFY(QFile::exists(QStringLiteral("KAVORN000_CONF.txt")));
    }

    // A port that answers the greeting with a configuration that cannot be
    // read, or that sends the data of a dump already under way: the search
    // ends by saying what answered, never that nothing did.
    void givingUpSaysWhatAnswered_data()
    {
        QTest::addColumn<QByteArray>("greetingAnswer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("said");
        QTest::newRow("unreadable configuration")
            << QByteArray("##KAVORN%") << ConnectionPanel::RejectedPortText << "ne se lit pas (";
        // Two packets of a dump whose records hold what looks like greetings
        // (the memory holds any bytes): none is taken for one.
        const QByteArray packet =
            QByteArray::fromHex("969798") + QByteArray("##KAVORN%").repeated(100) + QByteArray::fromHex("9a9b9c");
        QTest::newRow("dump data") << packet + packet << ConnectionPanel::BusyPortText
                                   << "données d'un transfert de la mémoire";
    }
    void givingUpSaysWhatAnswered()
    {
        QFETCH(QByteArray, greetingAnswer);
        QFETCH(QString, caption);
        QFETCH(QString, said);
        auto line = m_f->ports->line(QStringLiteral("COM1"));
        line->setResponder([greetingAnswer](const QByteArray& w) -> QByteArray {
            if (w == "$#\r\n")
                return greetingAnswer;
            if (w == "$C?\r\n")
                return "#0?7MEM=00A0000FD=14/03/2015@2x:30:00DR=02:00:00%";
            return {};
        });
        session().portNames = [] { return QStringLiteral("COM1"); };
        qint64 now = 0;
        session().clock = [&now] { return now; };
        m_timer->setInterval(20);
        QTest::mouseClick(m_button, Qt::LeftButton);
        auto* comment = m_f->c<QLabel>(names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), caption, 5000);
        if (caption == ConnectionPanel::BusyPortText) {
            // Passes spent waiting for the dump's end do not count...
            QTest::qWait(500);
            QCOMPARE(session().probePasses(), 0);
            QCOMPARE(session().connection(), InstrumentSession::Connection::Searching);
            // ...for as long as a whole memory takes on the line.
            now = InstrumentSession::BusyWaitLimitMs;
        }
        QTRY_COMPARE_WITH_TIMEOUT(session().connection(), InstrumentSession::Connection::GivenUp, 20000);
        QCOMPARE(comment->text(), caption);
        QCOMPARE(look::textColor(comment), look::clRed);
        QVERIFY2(comment->toolTip().contains(said) && comment->toolTip().contains("COM1"),
                 qPrintable(comment->toolTip()));
        QVERIFY2(!comment->toolTip().contains(QStringLiteral("câble")), qPrintable(comment->toolTip()));
        QVERIFY(!session().lastConfiguration().has_value());
    }

    // A port that reports CTS off is opened but never sent the probe.
    void portWithoutCtsIsNotProbed()
    {
        auto line = m_f->ports->line(QStringLiteral("COM1"));
        line->setCts(false);
        session().portNames = [] { return QStringLiteral("COM1"); };
        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        session().probeNext();
        QVERIFY(line->isOpen());
        QCOMPARE(line->written(), QByteArray());
    }

    // While probing, a packet that does not begin with "#" (or an empty one)
    // is no greeting: the search goes on. The greeting then ends it.
    void strayPacketWhileConnectingIsIgnored()
    {
        auto line = m_f->ports->line(QStringLiteral("COM1"));
        session().portNames = [] { return QStringLiteral("COM1"); };
        QSignalSpy found(&session(), &InstrumentSession::instrumentFound);
        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        session().probeNext();
        QCOMPARE(line->takeWritten(), QByteArray("$#\r\n"));

        line->inject(
            "#"
            "xKAVORN"
            "%"
            "#"
            "%");
        QTest::qWait(100);
        QCOMPARE(found.size(), 0);
        QCOMPARE(session().mode(), SessionMode::Connecting);
        QCOMPARE(session().connection(), InstrumentSession::Connection::Searching);
        QVERIFY(m_timer->isActive());
        QCOMPARE(line->written(), QByteArray());

        line->inject(
            "#"
            "#KAVORN"
            "%");
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 5000);
        QCOMPARE(session().mode(), SessionMode::Configuration);
        QCOMPARE(line->takeWritten(), QByteArray("$C?\r\n"));
        QVERIFY(!m_timer->isActive());
    }

    // Outside a search, a greeting-like packet is no greeting.
    void greetingWhileIdleIsDropped()
    {
        QVERIFY(m_f->connect());
        QSignalSpy found(&session(), &InstrumentSession::instrumentFound);
        m_f->line->inject(
            "#"
            "#KAVORN"
            "%");
        QTest::qWait(100);
        QCOMPARE(found.size(), 0);
        QCOMPARE(session().mode(), SessionMode::Idle);
        QCOMPARE(m_f->line->written(), QByteArray());
    }

    // Closing the window with a port open says goodbye to the instrument.
    void closingTheWindowQuitsTheInstrument()
    {
        QVERIFY(m_f->connect());
        QVERIFY(m_f->line->isOpen());
        m_f->window->show();
        m_f->window->close();
        QCOMPARE(m_f->line->written(), QByteArray("$Q\r\n"));
        QVERIFY(!m_f->line->isOpen());
        QVERIFY(!session().isPortOpen());
    }

    void closingTheWindowWithoutPortSendsNothing()
    {
        m_f->window->show();
        m_f->window->close();
        QCOMPARE(m_f->line->openCount(), 0);
        QCOMPARE(m_f->line->written(), QByteArray());
    }

    // A port that vanishes while connected is a disconnection: it is
    // reported, and the window goes back to "Connexion" as after a click
    // (report written, display reset) without writing to the gone port. The
    // next click searches again.
    void vanishedPortDisconnects()
    {
        QVERIFY(m_f->connect());
        auto* comment = m_f->c<QLabel>(names::CommentLabel);
        auto* day = m_f->c<QLabel>(names::DayLabel);
        QCOMPARE(day->text(), QStringLiteral("14/03/2015"));
        QSignalSpy lost(&session(), &InstrumentSession::portLost);
        m_f->line->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        QVERIFY(!session().isPortOpen());
        QCOMPARE(session().connection(), InstrumentSession::Connection::Disconnected);
        QCOMPARE(m_button->text(), QStringLiteral("Connexion"));
        QVERIFY(comment->isHidden());
        QVERIFY(m_f->c<QToolButton>(names::ReadConfigurationButton)->isHidden());
        QCOMPARE(day->text(), QStringLiteral("12/07/2010"));
        QVERIFY(QFile::exists(QStringLiteral("KAVORN007_CONF.txt")));
        QCOMPARE(m_f->prompts.warnings.size(), 1);
        QVERIFY2(m_f->prompts.warnings.at(0).contains(QStringLiteral("a disparu")),
                 qPrintable(m_f->prompts.warnings.at(0)));
        QCOMPARE(m_f->line->written(), QByteArray());

        m_f->line->reappear();
        QVERIFY(m_f->connect());  // the click path: Disconnected starts a search
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    }

    // A transfer cut by the lost port keeps what arrived, ready to be saved.
    void vanishedPortKeepsTheTransferForSaving()
    {
        QVERIFY(m_f->connect(kavorn::test::reply("007", "0000400", "14/03/2015", "21:30:00", "02:00:00")));
        const QString path = m_tmp->filePath(QStringLiteral("vol.dat"));
        m_f->prompts.files << path;
        m_f->c<QPushButton>(names::TransferFileButton)->click();
        m_f->c<QPushButton>(names::TransferButton)->click();
        const QByteArray first(1200, '\x11');
        QSignalSpy stored(&session().memoryDump(), &MemoryDump::progressed);
        m_f->line->inject("\x96\x97\x98" + first + "\x9A\x9B\x9C");
        QVERIFY(stored.wait(5000));
        m_f->line->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(m_button->text(), QStringLiteral("Connexion"), 5000);
        auto* save = m_f->c<QPushButton>(names::SaveTransferButton);
        QVERIFY(!save->isHidden());
        QCOMPARE(m_f->c<QLabel>(names::TransferStatusLabel)->text(), transferStallText(1, 3));
        m_f->prompts.files << path;
        save->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), first);
    }

    // A port that greets but whose configuration reply cannot be read is some
    // other device: the comment line says so while the search goes on.
    void otherDeviceIsNamedOnTheCommentLine()
    {
        auto other = m_f->ports->line(QStringLiteral("COM1"));
        other->setResponder([](const QByteArray& w) -> QByteArray {
            if (w == "$#\r\n")
                return "##GPS%";
            if (w == "$C?\r\n")
                return "#$GPRMC,081836,A,3751.65,S%";
            return {};
        });
        m_f->ports->line(QStringLiteral("COM2"));
        session().portNames = [] { return QStringLiteral("COM1,COM2"); };
        m_timer->setInterval(HandDriven);
        QTest::mouseClick(m_button, Qt::LeftButton);
        session().probeNext();  // COM1 greets; its reply is refused
        auto* comment = m_f->c<QLabel>(names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), ConnectionPanel::RejectedPortText, 5000);
        QVERIFY2(comment->toolTip().contains(QStringLiteral("COM1")), qPrintable(comment->toolTip()));
        QCOMPARE(look::textColor(comment), look::clRed);
        QVERIFY(!other->isOpen());
        QCOMPARE(session().connection(), InstrumentSession::Connection::Searching);
        QVERIFY(m_timer->isActive());
        QCOMPARE(m_button->text(), QStringLiteral("Déconnexion"));
        QVERIFY(m_f->c<QToolButton>(names::ReadConfigurationButton)->isHidden());
        QCOMPARE(m_f->c<QLabel>(names::DayLabel)->text(), QStringLiteral("--/--/----"));
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

private:
    InstrumentSession& session() { return m_f->session(); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<WindowFixture> m_f;
    QPushButton* m_button = nullptr;
    QTimer* m_timer = nullptr;
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
