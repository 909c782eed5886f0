// The instrument's configuration reply on the real main window: shown on the
// connection panel, the "Mémoire" page and the "Fenêtrage" page; a reply that
// cannot be read is refused whole; the comment line's ticks; the report file
// written at disconnection.

#include "support/WindowFixture.h"
#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

#include "core/protocol/ConfigurationReply.h"
#include "core/session/InstrumentSession.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/pages/WindowingPage.h"
#include "gui/widgets/ColorProgress.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::test;

namespace {

// The real window with the comment line ticked by hand: its timer runs, but
// too slowly to tick during a test.
struct ConfigWindow : WindowFixture {
    QTimer* commentTimer = c<QTimer>(names::CommentTimer);

    ConfigWindow() { commentTimer->setInterval(3600 * 1000); }

    void tick() { QMetaObject::invokeMethod(commentTimer, "timeout", Qt::DirectConnection); }

    const CommentState& comment() { return window->connectionPanel().commentState(); }

    // Caption of a label or text of an edit.
    QString text(const char* name) const
    {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return c<QLineEdit>(name)->text();
    }

    // Asks for the configuration (the read button) and answers `body`; true
    // once the reply was taken or refused.
    bool read(const QByteArray& body)
    {
        QSignalSpy taken(&session(), &InstrumentSession::configurationReceived);
        QSignalSpy refused(&session(), &InstrumentSession::configurationRefused);
        c<QAbstractButton>(names::ReadConfigurationButton)->click();
        if (line->takeWritten() != "$C?\r\n")
            return false;
        injectReply(body);
        return QTest::qWaitFor([&] { return !taken.isEmpty() || !refused.isEmpty(); }, 5000);
    }
};

// Every text and position that a reply may change.
QStringList screen(const ConfigWindow& f)
{
    QStringList out;
    for (const char* name : {names::CommentLabel, names::RemainingTimeLabel, names::RecordCountLabel, names::DayLabel,
                             names::StartEdit, names::DurationEdit, names::EndLabel})
        out << f.text(name);
    out << QString::number(f.c<QSlider>(names::StartBar)->value())
        << QString::number(f.c<QSlider>(names::DurationBar)->value())
        << QString::number(f.c<ColorProgress>(names::MemoryGauge)->progress())
        << QString::number(f.c<QLabel>(names::CommentLabel)->y())
        << QString::number(f.c<QLabel>(names::CapacityLabel)->isHidden());
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs a test in a temporary current folder, where the report files land.
class InTemporaryFolder {
public:
    InTemporaryFolder() : m_saved(QDir::currentPath()), m_entered(m_dir.isValid() && QDir::setCurrent(m_dir.path())) {}
    ~InTemporaryFolder() { QDir::setCurrent(m_saved); }
    bool isValid() const { return m_entered; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_saved;
    bool m_entered;
};

}  // namespace

class TestConfigurationView : public QObject {
    Q_OBJECT
private slots:
    void showsTheExampleReply();
    void memoryCount_data();
    void memoryCount();
    void startAndDurationAreHeldInRange();
    void tooLongDurationShowsTheWarningButNotOnTheCommentLine();
    void oddValuesAreShownAsReceivedAndSaid();
    void unreadableCountIsSaid();
    void unreadableReplyChangesNothing_data();
    void unreadableReplyChangesNothing();
    void commentLineWalkThrough();
    void warningHoldsTheCommentLineForAWhile();
    void reportBeforeAnyReplyAndAfterOne();
    void reportFailureIsShown();
    void reportOnAFullDiskIsNoShorterFile();
};

void TestConfigurationView::showsTheExampleReply()
{
    ConfigWindow f;
    QVERIFY(!f.commentTimer->isActive());
    QVERIFY(f.connect(exampleReply()));

    // The connection panel.
    auto* comment = f.c<QLabel>(names::CommentLabel);
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QCOMPARE(look::textColor(comment), look::clPurple);
    QCOMPARE(comment->y(), 4);
    QCOMPARE(f.session().instrumentNumber(), 7);

    // "Mémoire".
    auto* gauge = f.c<ColorProgress>(names::MemoryGauge);
    QCOMPARE(gauge->maxValue(), RecordCapacity);
    QCOMPARE(gauge->progress(), 0);
    QCOMPARE(f.text(names::RemainingTimeLabel), QStringLiteral("Il reste 04h 39mn 36s d'enregistrement"));
    QCOMPARE(f.text(names::RecordCountLabel), QStringLiteral("0"));
    QCOMPARE(f.session().remainingRecordingSeconds(), 16776);
    QCOMPARE(f.session().recordCount(), 0);

    // "Fenêtrage".
    QCOMPARE(f.text(names::DayLabel), QStringLiteral("14/03/2015"));
    QCOMPARE(f.c<QSlider>(names::StartBar)->value(), 77400);
    QCOMPARE(f.text(names::StartEdit), QStringLiteral("21:30:00"));
    QCOMPARE(f.c<QSlider>(names::DurationBar)->value(), 7200);
    QCOMPARE(f.text(names::DurationEdit), QStringLiteral("02:00:00"));
    QCOMPARE(f.text(names::EndLabel), QStringLiteral("Fin 23:30:00 TU"));
    QVERIFY(f.c<QLabel>(names::CapacityLabel)->isHidden());

    QVERIFY(f.comment().configurationUnchanged);
    QVERIFY(f.comment().durationFits);
    QCOMPARE(f.comment().commentCountdown, 0);
    QVERIFY(f.commentTimer->isActive());
    QCOMPARE(f.session().mode(), SessionMode::Idle);
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestConfigurationView::memoryCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<int>("gauge");
    QTest::newRow("full") << QByteArray("1677680") << 1677680 << "Il reste 00h 00mn 00s d'enregistrement" << 1677680;
    QTest::newRow("100 below") << QByteArray("1677580") << 1677580 << "Il reste 00h 00mn 01s d'enregistrement"
                               << 1677580;
    QTest::newRow("1 below") << QByteArray("1677679") << 1677679 << "Il reste 00h 00mn 00s d'enregistrement" << 1677679;
    QTest::newRow("not a number") << QByteArray("12x4567") << 1677680 << "Il reste 00h 00mn 00s d'enregistrement"
                                  << 1677680;
    QTest::newRow("above capacity") << QByteArray("2000000") << 2000000 << "Il reste 00h 00mn 00s d'enregistrement"
                                    << 1677680;
    QTest::newRow("one hour used") << QByteArray("0360000") << 360000 << "Il reste 03h 39mn 36s d'enregistrement"
                                   << 360000;
}

void TestConfigurationView::memoryCount()
{
    QFETCH(QByteArray, count);
    QFETCH(int, records);
    ConfigWindow f;
    QVERIFY(f.connect(reply("007", count.constData(), "14/03/2015", "21:30:00", "00:00:01")));
    QTEST(f.text(names::RemainingTimeLabel), "remaining");
    QCOMPARE(f.text(names::RecordCountLabel), QString::number(records));
    QCOMPARE(f.session().recordCount(), records);
    QCOMPARE(f.session().lastConfiguration()->memoryRecordCount, records);
    QTEST(f.c<ColorProgress>(names::MemoryGauge)->progress(), "gauge");
    QVERIFY(f.session().remainingRecordingSeconds() >= 0);
    // A one-second window fits only when a second is left.
    QCOMPARE(f.c<QLabel>(names::CapacityLabel)->isHidden(), f.session().remainingRecordingSeconds() >= 1);
}

void TestConfigurationView::startAndDurationAreHeldInRange()
{
    ConfigWindow f;
    QVERIFY(f.connect(reply("007", "0000000", "14/03/2015", "24:00:00", "05:00:00")));
    QCOMPARE(f.c<QSlider>(names::StartBar)->value(), 86399);
    QCOMPARE(f.c<QSlider>(names::DurationBar)->value(), 16200);
    // The bars cannot hold the values: the edits show them as received, and
    // no end is computed from values that are not the instrument's.
    QCOMPARE(f.text(names::StartEdit), QStringLiteral("24:00:00"));
    QCOMPARE(f.text(names::DurationEdit), QStringLiteral("05:00:00"));
    QCOMPARE(f.text(names::EndLabel), QStringLiteral("(Fin --:--:-- TU)"));
    // What is shown counts as the instrument's window; a start of 24:00:00
    // is no time of day, and the comment line says the window is not understood.
    QVERIFY(f.comment().configurationUnchanged);
    f.tick();
    QCOMPARE(f.text(names::CommentLabel), QStringLiteral("Fenêtre non comprise"));
    QVERIFY(f.c<QLabel>(names::CommentLabel)->toolTip().contains(QStringLiteral("l'heure de début « 24:00:00 »")));
}

// A count above the memory and a window of no day and no time: every value
// is shown as received, marked red and explained, no end is computed, nothing
// is written or transferred, and a sound reply puts everything back.
void TestConfigurationView::oddValuesAreShownAsReceivedAndSaid()
{
    ConfigWindow f;
    QVERIFY(f.connect(reply("007", "9999999", "1a/03/2015", "25:61:00", "09:99:99")));
    auto* count = f.c<QLabel>(names::RecordCountLabel);
    QCOMPARE(count->text(), QStringLiteral("9999999"));
    QCOMPARE(look::textColor(count), look::clRed);
    QVERIFY2(count->toolTip().contains(QStringLiteral("9999999, dépasse ce que sa mémoire peut contenir")),
             qPrintable(count->toolTip()));
    auto* day = f.c<QLabel>(names::DayLabel);
    QCOMPARE(day->text(), QStringLiteral("1a/03/2015"));
    QCOMPARE(look::textColor(day), look::clRed);
    QVERIFY(!day->toolTip().isEmpty());
    for (const auto& [name, received] : {std::pair{names::StartEdit, "25:61:00"}, {names::DurationEdit, "09:99:99"}}) {
        QCOMPARE(f.text(name), QString::fromLatin1(received));
        QCOMPARE(look::textColor(f.c<QLineEdit>(name)), look::clRed);
    }
    QCOMPARE(f.text(names::EndLabel), QStringLiteral("(Fin --:--:-- TU)"));

    auto* comment = f.c<QLabel>(names::CommentLabel);
    f.tick();
    QCOMPARE(comment->text(), QStringLiteral("Mémoire hors limite"));
    QCOMPARE(look::textColor(comment), look::clRed);
    for (const char* part :
         {"9999999, dépasse", "le jour « 1a/03/2015 »", "l'heure de début « 25:61:00 »", "la durée « 09:99:99 »"})
        QVERIFY2(comment->toolTip().contains(QString::fromUtf8(part)), qPrintable(comment->toolTip()));

    // The write names the day first.
    f.c<QAbstractButton>(names::WriteConfigurationButton)->click();
    QCOMPARE(f.line->takeWritten(), QByteArray());
    QVERIFY2(comment->toolTip().contains(QStringLiteral("Le jour « 1a/03/2015 » reçu du photomètre n'est pas compris")),
             qPrintable(comment->toolTip()));

    // No dump is planned from the count: nothing is asked of the instrument.
    QTemporaryDir dir;
    f.prompts.files << dir.filePath("nuit.dat");
    f.c<QAbstractButton>(names::TransferFileButton)->click();
    f.c<QAbstractButton>(names::TransferButton)->click();
    QCOMPARE(f.line->takeWritten(), QByteArray());
    QCOMPARE(f.prompts.warnings.size(), 1);
    QVERIFY2(f.prompts.warnings.first().contains(QStringLiteral("Un transfert de 50000 paquets")),
             qPrintable(f.prompts.warnings.first()));
    QVERIFY(QDir(dir.path()).isEmpty());

    // A new day chosen is understood; a sound reply clears every mark.
    f.window->windowingPage().setDay(QDate(2026, 8, 12));
    QVERIFY(look::textColor(day) != look::clRed);
    QVERIFY(f.read(exampleReply()));
    QCOMPARE(look::textColor(count), look::clNavy);
    QVERIFY(count->toolTip().isEmpty());
    for (int t = 0; t <= ConnectionPanel::WarningTicks; ++t)
        f.tick();
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QCOMPARE(look::textColor(comment), look::clPurple);
    QVERIFY(comment->toolTip().isEmpty());
}

// A count that is not a number counts as a full memory, as the instrument's
// protocol has it, and the window says the count was unreadable.
void TestConfigurationView::unreadableCountIsSaid()
{
    ConfigWindow f;
    QVERIFY(f.connect(reply("007", "12x4567", "14/03/2015", "21:30:00", "00:00:01")));
    QCOMPARE(f.text(names::RecordCountLabel), QStringLiteral("1677680"));
    QVERIFY(
        f.c<QLabel>(names::RecordCountLabel)->toolTip().contains(QStringLiteral("« 12x4567 », n'est pas un nombre")));
    QVERIFY(!f.c<QLabel>(names::CapacityLabel)->isHidden());
    f.tick();
    auto* comment = f.c<QLabel>(names::CommentLabel);
    QCOMPARE(comment->text(), QStringLiteral("Mémoire illisible"));
    QVERIFY2(comment->toolTip().contains(QStringLiteral("la mémoire est comptée pleine")),
             qPrintable(comment->toolTip()));
    QCOMPARE(f.text(names::EndLabel), QStringLiteral("Fin 21:30:01 TU"));
}

void TestConfigurationView::tooLongDurationShowsTheWarningButNotOnTheCommentLine()
{
    ConfigWindow f;
    QVERIFY(f.connect(reply("012", "1000000", "14/03/2015", "21:30:00", "02:00:00")));
    QVERIFY(!f.c<QLabel>(names::CapacityLabel)->isHidden());
    QVERIFY(f.comment().durationFits);
    QCOMPARE(f.comment().commentCountdown, 0);
    f.tick();
    QCOMPARE(f.text(names::CommentLabel), QStringLiteral("Photomètre n°12"));
    QCOMPARE(look::textColor(f.c<QLabel>(names::CommentLabel)), look::clPurple);
}

void TestConfigurationView::unreadableReplyChangesNothing_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::newRow("short") << exampleReply().left(46);
    QTest::newRow("number") << reply("0#7", "0000000", "14/03/2015", "21:30:00", "02:00:00");
}

void TestConfigurationView::unreadableReplyChangesNothing()
{
    QFETCH(QByteArray, packet);
    ConfigWindow f;
    QVERIFY(f.connect(reply("003", "0500000", "01/02/2020", "10:00:00", "01:00:00")));
    f.c<QAbstractButton>(names::DurationRightArrow)->click();  // an unwritten edit
    const QStringList before = screen(f);
    const qint32 countdown = f.comment().commentCountdown;
    QSignalSpy refused(&f.session(), &InstrumentSession::configurationRefused);

    QVERIFY(f.read(packet));

    QCOMPARE(refused.size(), 1);
    QStringList after = screen(f);
    auto* comment = f.c<QLabel>(names::CommentLabel);
    QCOMPARE(comment->text(), QStringLiteral("Réponse non comprise"));
    QCOMPARE(look::textColor(comment), look::clRed);
    QCOMPARE(comment->toolTip(), refused.first().first().toString());
    QVERIFY(!comment->toolTip().isEmpty());
    after[0] = before[0];  // only the comment line speaks
    QCOMPARE(after, before);
    QCOMPARE(f.session().instrumentNumber(), 3);
    QCOMPARE(f.session().recordCount(), 500000);
    QVERIFY(!f.comment().configurationUnchanged);
    QCOMPARE(f.comment().commentCountdown, countdown);
    // The next packet is still awaited as the reply.
    QCOMPARE(f.session().mode(), SessionMode::Configuration);

    // The next reply is read as usual.
    f.injectReply(exampleReply());
    QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 5000);
    QVERIFY(comment->toolTip().isEmpty());
    QCOMPARE(f.session().mode(), SessionMode::Idle);
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestConfigurationView::commentLineWalkThrough()
{
    ConfigWindow f;
    auto* comment = f.c<QLabel>(names::CommentLabel);
    const auto seen = [&] { return std::make_pair(comment->text(), look::textColor(comment)); };
    const auto changed = std::make_pair(QStringLiteral("La configuration a changé"), look::clRed);
    const auto ok = std::make_pair(QStringLiteral("La configuration est OK"), look::clGreen);
    const auto limited = std::make_pair(QStringLiteral("La mémoire est limitée"), look::clRed);
    const auto number = std::make_pair(QStringLiteral("Photomètre n°7"), look::clPurple);
    auto* write = f.c<QAbstractButton>(names::WriteConfigurationButton);

    // 1000000 records leave 6776 s.
    QVERIFY(f.connect(reply("007", "1000000", "14/03/2015", "21:30:00", "01:00:00")));
    f.tick();
    QCOMPARE(seen(), number);

    // Edited within the memory: red for as long as the window stays unwritten.
    f.c<QAbstractButton>(names::StartRightArrow)->click();
    for (int tick = 0; tick < 3; ++tick) {
        f.tick();
        QCOMPARE(seen(), changed);
    }

    // Written: five green ticks, then the number, which stays.
    write->click();
    QCOMPARE(f.line->takeWritten(), QByteArray("$C007MEM=1677680FD=14/03/2015@21:30:01DR=01:00:00\r\n"));
    for (int tick = 0; tick < 5; ++tick) {
        f.tick();
        QCOMPARE(seen(), ok);
    }
    for (int tick = 0; tick < 3; ++tick) {
        f.tick();
        QCOMPARE(seen(), number);
    }

    // Duration beyond the memory: the memory warning wins over the change.
    f.c<QSlider>(names::DurationBar)->setValue(7000);
    f.tick();
    QCOMPARE(seen(), limited);
    QCOMPARE(f.comment().commentCountdown, 5);

    // Written a tick later: the counter loses two a tick and never meets zero.
    write->click();
    for (int expected : {3, 1, -1, -3, -5}) {
        f.tick();
        QCOMPARE(seen(), limited);
        QCOMPARE(f.comment().commentCountdown, expected);
    }

    // A duration change that fits sets the counter again.
    f.c<QAbstractButton>(names::DurationLeftArrow)->click();
    f.c<QSlider>(names::DurationBar)->setValue(3600);
    write->click();
    f.tick();
    QCOMPARE(seen(), number);
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestConfigurationView::warningHoldsTheCommentLineForAWhile()
{
    ConfigWindow f;
    QVERIFY(f.connect(exampleReply()));
    QVERIFY(f.read("garbled"));
    auto* comment = f.c<QLabel>(names::CommentLabel);
    for (int tick = 0; tick < ConnectionPanel::WarningTicks; ++tick) {
        f.tick();
        QCOMPARE(comment->text(), QStringLiteral("Réponse non comprise"));
        QVERIFY(!comment->toolTip().isEmpty());
    }
    f.tick();
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QVERIFY(comment->toolTip().isEmpty());
}

void TestConfigurationView::reportBeforeAnyReplyAndAfterOne()
{
    InTemporaryFolder dir;
    QVERIFY(dir.isValid());

    // A search abandoned before any instrument answered.
    ConfigWindow f;
    auto* button = f.c<QAbstractButton>(names::ConnectButton);
    button->click();
    button->click();
    QCOMPARE(readFile(dir.filePath("KAVORN000_CONF.txt")),
             QStringLiteral("Photomètre n°0\r\n---------------------------\r\n"
                            "Evaluation du temps d'enregistrement restant\r\n"
                            "Nombre d'enregistrements mémoire : ----\r\n"
                            "Jour des mesures : --/--/----\r\n"
                            "Heure de début des mesures : --:--:--\r\n"
                            "Durée des mesures : --:--:--\r\n"
                            "(Fin --:--:-- TU)\r\n")
                 .toUtf8());

    QVERIFY(f.connect(exampleReply()));
    f.c<QAbstractButton>(names::DurationRightArrow)->click();  // edited, not written: recorded as shown
    button->click();
    QCOMPARE(f.line->takeWritten(), QByteArray("$Q\r\n"));
    QCOMPARE(readFile(dir.filePath("KAVORN007_CONF.txt")),
             QStringLiteral("Photomètre n°7\r\n---------------------------\r\n"
                            "Il reste 04h 39mn 36s d'enregistrement\r\n"
                            "Nombre d'enregistrements mémoire : 0\r\n"
                            "Jour des mesures : 14/03/2015\r\n"
                            "Heure de début des mesures : 21:30:00\r\n"
                            "Durée des mesures : 02:00:01\r\n"
                            "Fin 23:30:01 TU\r\n")
                 .toUtf8());
    // Written before the window went back to its idle texts.
    QCOMPARE(f.text(names::DayLabel), QStringLiteral("12/07/2010"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestConfigurationView::reportFailureIsShown()
{
    InTemporaryFolder dir;
    QVERIFY(dir.isValid());
    // A directory where the file should go cannot be replaced by it.
    QVERIFY(QDir().mkdir(QStringLiteral("KAVORN007_CONF.txt")));

    ConfigWindow f;
    QVERIFY(f.connect(exampleReply()));
    f.c<QAbstractButton>(names::ConnectButton)->click();
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString error = f.prompts.warnings.first();
    QVERIFY2(error.contains(QStringLiteral("KAVORN007_CONF.txt")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("n'a pas pu être écrit")), qPrintable(error));
    // The disconnection went through all the same.
    QCOMPARE(f.line->takeWritten(), QByteArray("$Q\r\n"));
    QVERIFY(!f.line->isOpen());
    QCOMPARE(f.text(names::DayLabel), QStringLiteral("12/07/2010"));
    QCOMPARE(f.c<QAbstractButton>(names::ConnectButton)->text(), QStringLiteral("Connexion"));
}

// A disk that fills up while the report is written: the earlier report
// stays whole, no piece of the new one is left, and the reason is French.
void TestConfigurationView::reportOnAFullDiskIsNoShorterFile()
{
#ifdef Q_OS_UNIX
    InTemporaryFolder dir;
    QVERIFY(dir.isValid());
    const QByteArray earlier = "earlier report\r\n";
    {
        QFile old(QStringLiteral("KAVORN007_CONF.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(earlier), earlier.size());
    }
    ConfigWindow f;
    QVERIFY(f.connect(exampleReply()));
    {
        test::FileSizeLimit full(40);
        QVERIFY(full.isSet());
        f.c<QAbstractButton>(names::ConnectButton)->click();
    }
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString error = f.prompts.warnings.first();
    QVERIFY2(error.contains(QStringLiteral("KAVORN007_CONF.txt")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("disque plein ?")), qPrintable(error));
    QCOMPARE(readFile(QStringLiteral("KAVORN007_CONF.txt")), earlier);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KAVORN007_CONF.txt")});
#else
    QSKIP("needs a file size limit");
#endif
}

QTEST_MAIN(TestConfigurationView)
#include "test_config_view.moc"
