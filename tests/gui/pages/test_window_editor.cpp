// "Fenêtrage" on the real main window: the measurement window edited with
// the track bars, the arrows and the day picker, and written to the
// instrument.

#include "support/WindowFixture.h"

#include "core/protocol/AcquisitionPacket.h"
#include "core/session/InstrumentSession.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/pages/WindowingPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::test;

namespace {

struct EditorWindow : WindowFixture {
    QSlider* startBar = c<QSlider>(names::StartBar);
    QSlider* durationBar = c<QSlider>(names::DurationBar);

    EditorWindow()
    {
        // The comment line is not under test here: its ticks would only
        // repaint it (and end warnings) while a test waits.
        c<QTimer>(names::CommentTimer)->setInterval(3600 * 1000);
    }

    WindowingPage& page() { return window->windowingPage(); }
    ConnectionPanel& panel() { return window->connectionPanel(); }
    const CommentState& comment() { return panel().commentState(); }

    QString text(const char* name) const
    {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return c<QLineEdit>(name)->text();
    }

    // Moves a bar to `value` so that the page follows it even when the bar
    // is there already (a bar left in place tells nothing).
    static void moveTo(QSlider* bar, int value)
    {
        bar->setValue(value == bar->minimum() ? value + 1 : value - 1);
        bar->setValue(value);
    }
};

// A reading as the instrument streams it: the marker, then 3 bytes of time
// stamp and 3 of light.
QByteArray readingPacket()
{
    return acquisitionMarker() + QByteArray("\x00\x00\x01\x00\x00\x02", 6);
}

}  // namespace

class TestWindowEditor : public QObject {
    Q_OBJECT
private slots:
    void endLabelFollowsBothBars_data();
    void endLabelFollowsBothBars();
    void arrowsStepOneSecondAndStopAtTheEnds();
    void capacityTest_data();
    void capacityTest();
    void editsMarkChangesAndTakeNoTyping();
    void dayIsWrittenInTheInstrumentsFormat();
    void writeSendsTheWindowOnScreen();
    void writeRefusesTextsTheInstrumentCannotRead();
    void valuesTheBarsCannotHoldAreNotWrittenBack();
    void readAsksForTheConfiguration();
};

void TestWindowEditor::endLabelFollowsBothBars_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("durationText");
    QTest::addColumn<QString>("end");
    QTest::newRow("past midnight") << 82800 << 16200 << "23:00:00"
                                   << "04:30:00"
                                   << "Fin 27:30:00 TU";
    QTest::newRow("zero") << 0 << 0 << "00:00:00"
                          << "00:00:00"
                          << "Fin 00:00:00 TU";
    QTest::newRow("longest") << 86399 << 16200 << "23:59:59"
                             << "04:30:00"
                             << "Fin 28:29:59 TU";
    QTest::newRow("example") << 77400 << 7200 << "21:30:00"
                             << "02:00:00"
                             << "Fin 23:30:00 TU";
    QTest::newRow("held in range") << 90000 << 20000 << "23:59:59"
                                   << "04:30:00"
                                   << "Fin 28:29:59 TU";
}

void TestWindowEditor::endLabelFollowsBothBars()
{
    QFETCH(int, start);
    QFETCH(int, duration);
    QFETCH(QString, startText);
    QFETCH(QString, durationText);
    EditorWindow f;
    EditorWindow::moveTo(f.startBar, std::min(start, f.startBar->maximum()));
    f.startBar->setValue(start);
    EditorWindow::moveTo(f.durationBar, std::min(duration, f.durationBar->maximum()));
    f.durationBar->setValue(duration);
    QCOMPARE(f.text(names::StartEdit), startText);
    QCOMPARE(f.text(names::DurationEdit), durationText);
    QTEST(f.text(names::EndLabel), "end");
    // What the page writes and reports is what it shows.
    const MeasurementWindowTexts texts = f.page().windowTexts();
    QCOMPARE(texts.start, startText);
    QCOMPARE(texts.duration, durationText);
    QCOMPARE(f.page().endText(), f.text(names::EndLabel));
}

void TestWindowEditor::arrowsStepOneSecondAndStopAtTheEnds()
{
    struct Case {
        const char* arrow;
        const char* bar;
        int from;
        int to;
        const char* edit;
    };
    const Case cases[] = {
        {names::StartRightArrow, names::StartBar, 77400, 77401, "21:30:01"},
        {names::StartLeftArrow, names::StartBar, 77400, 77399, "21:29:59"},
        {names::StartLeftArrow, names::StartBar, 0, 0, "00:00:00"},
        {names::StartRightArrow, names::StartBar, 86399, 86399, "23:59:59"},
        {names::DurationRightArrow, names::DurationBar, 7200, 7201, "02:00:01"},
        {names::DurationLeftArrow, names::DurationBar, 0, 0, "00:00:00"},
        {names::DurationRightArrow, names::DurationBar, 16200, 16200, "04:30:00"},
    };
    for (const Case& c : cases) {
        EditorWindow f;
        auto* bar = f.c<QSlider>(c.bar);
        bar->setValue(c.from);
        // Even at the end of the range the page follows the arrow and
        // rewrites the texts (the other bar's edit too stays as shown).
        f.c<QLabel>(names::EndLabel)->setText(QStringLiteral("(Fin --:--:-- TU)"));
        f.c<QAbstractButton>(c.arrow)->click();
        QCOMPARE(bar->value(), c.to);
        const bool isStart = QByteArray(c.bar).contains("Debut");
        QCOMPARE(f.text(isStart ? names::StartEdit : names::DurationEdit), QString::fromLatin1(c.edit));
        // The other bar is at 0: the end is this bar's value.
        QCOMPARE(f.startBar->value() + f.durationBar->value(), c.to);
        QCOMPARE(f.text(names::EndLabel), QStringLiteral("Fin ") + QString::fromLatin1(c.edit) + " TU");
    }
}

void TestWindowEditor::capacityTest_data()
{
    QTest::addColumn<QByteArray>("records");  // empty: no reply yet
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("fits");
    QTest::newRow("equal fits") << QByteArray("0957680") << 7200 << 7200 << true;
    QTest::newRow("one second over") << QByteArray("0957680") << 7200 << 7201 << false;
    QTest::newRow("before any reply") << QByteArray() << 0 << 1 << false;
    QTest::newRow("zero duration always fits") << QByteArray("1677680") << 0 << 0 << true;
    QTest::newRow("empty memory") << QByteArray("0000000") << 16776 << 16200 << true;
}

void TestWindowEditor::capacityTest()
{
    QFETCH(QByteArray, records);
    QFETCH(int, remaining);
    QFETCH(int, duration);
    QFETCH(bool, fits);
    EditorWindow f;
    if (!records.isEmpty())
        QVERIFY(f.connect(reply("007", records.constData(), "14/03/2015", "21:30:00", "00:00:00")));
    QCOMPARE(f.session().remainingRecordingSeconds(), remaining);

    // Start from the opposite outcome so that the test shows the change.
    f.durationBar->setValue(duration == 0 ? 1 : duration - 1);
    f.panel().durationChecked(!fits);
    auto* warning = f.c<QLabel>(names::CapacityLabel);
    warning->setVisible(fits);
    QCOMPARE(f.comment().durationFits, !fits);
    QSignalSpy checked(&f.page(), &WindowingPage::durationChecked);

    f.durationBar->setValue(duration);

    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first().first().toBool(), fits);
    QCOMPARE(warning->isHidden(), fits);
    QCOMPARE(warning->text(), QStringLiteral("Capacité mémoire dépassée"));
    QCOMPARE(f.comment().durationFits, fits);
    QCOMPARE(f.comment().commentCountdown, fits ? 0 : 6);
}

void TestWindowEditor::editsMarkChangesAndTakeNoTyping()
{
    EditorWindow f;
    EditorWindow::moveTo(f.startBar, 0);
    f.panel().windowWritten();
    QVERIFY(f.comment().configurationUnchanged);

    // Moving a bar rewrites its edit, which marks the window as changed.
    f.startBar->setValue(101);
    QVERIFY(!f.comment().configurationUnchanged);

    // Rewriting the same text is no change: the left arrow at 0 rewrites
    // "00:00:00" over itself.
    f.startBar->setValue(0);
    f.panel().windowWritten();
    f.c<QAbstractButton>(names::StartLeftArrow)->click();
    QCOMPARE(f.text(names::StartEdit), QStringLiteral("00:00:00"));
    QVERIFY(f.comment().configurationUnchanged);

    // Typing, deleting and pasting change nothing.
    for (const char* name : {names::StartEdit, names::DurationEdit}) {
        auto* edit = f.c<QLineEdit>(name);
        const QString before = edit->text();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12:34:56"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), before);
    }
    QVERIFY(f.comment().configurationUnchanged);

    // The disconnection's idle texts pass through the change marks too.
    f.window->resetDisplay();
    QCOMPARE(f.text(names::DurationEdit), QStringLiteral("03:00:00"));
    QVERIFY(!f.comment().configurationUnchanged);
}

void TestWindowEditor::dayIsWrittenInTheInstrumentsFormat()
{
    EditorWindow f;
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* button = f.c<QAbstractButton>(names::DayButton);
    f.page().today = [] { return QDate(2026, 1, 2); };

    f.prompts.day = QDate(2026, 12, 15);
    f.panel().windowWritten();
    button->click();
    QCOMPARE(f.text(names::DayLabel), QStringLiteral("15/12/2026"));
    QCOMPARE(f.page().windowTexts().day, QStringLiteral("15/12/2026"));
    QVERIFY(!f.comment().configurationUnchanged);

    // Picking the day already shown is no change.
    f.panel().windowWritten();
    button->click();
    QVERIFY(f.comment().configurationUnchanged);

    // Cancelling leaves the picker on the day it opened on, today, which
    // becomes the day.
    f.prompts.day = QDate();
    button->click();
    QCOMPARE(f.text(names::DayLabel), QStringLiteral("02/01/2026"));
    QVERIFY(!f.comment().configurationUnchanged);

    QLocale::setDefault(saved);
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestWindowEditor::writeSendsTheWindowOnScreen()
{
    EditorWindow f;
    QVERIFY(f.connect(exampleReply()));
    // A stream is running: readings come framed by their marker.
    QSignalSpy readings(&f.session(), &InstrumentSession::readingReceived);
    QVERIFY(f.session().pressRedButton(false, true));
    QCOMPARE(f.line->takeWritten(), QByteArray("$Z\r\n"));
    f.line->inject(readingPacket());
    QVERIFY(readings.wait(5000) || readings.size() == 1);
    f.c<QAbstractButton>(names::StartRightArrow)->click();
    f.c<QAbstractButton>(names::StartLeftArrow)->click();
    QVERIFY(!f.comment().configurationUnchanged);

    f.c<QAbstractButton>(names::WriteConfigurationButton)->click();
    const QByteArray sent = f.line->takeWritten();
    QCOMPARE(sent, QByteArray("$C007MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"));
    QCOMPARE(sent.size(), 51);
    QVERIFY(f.comment().configurationUnchanged);
    // The write leaves the stream's mode, but replies are framed as text again:
    // a reading is no longer cut out of the bytes.
    QCOMPARE(f.session().mode(), SessionMode::ContinuousAcquisition);
    f.line->inject(readingPacket());
    QTest::qWait(100);
    QCOMPARE(readings.size(), 1);

    // An edit, another instrument number read since, and another memory field setting.
    QVERIFY(f.session().pressRedButton(false, true));  // "$A": the stream ends
    f.line->takeWritten();
    f.session().readConfiguration();
    f.line->takeWritten();
    f.injectReply(reply("042", "0000000", "14/03/2015", "21:30:00", "02:00:00"));
    QTRY_COMPARE_WITH_TIMEOUT(f.session().instrumentNumber(), 42, 5000);
    f.c<QAbstractButton>(names::DurationRightArrow)->click();
    f.page().setMemoryField(QStringLiteral("0000000"));
    f.c<QAbstractButton>(names::WriteConfigurationButton)->click();
    QCOMPARE(f.line->takeWritten(), QByteArray("$C042MEM=0000000FD=14/03/2015@21:30:00DR=02:00:01\r\n"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestWindowEditor::writeRefusesTextsTheInstrumentCannotRead()
{
    struct Case {
        QByteArray reply;
        bool connected;
        const char* detailPart;
    };
    const Case cases[] = {
        // A garbled day (ten characters, so the reply is read) must not
        // smuggle an erase into the write.
        {reply("007", "0000000", "01$E\r\n$T\r\n", "21:30:00", "02:00:00"), true, "Le jour"},
        {reply("007", "0000000", "--/--/----", "21:30:00", "02:00:00"), true, "Le jour"},
        {exampleReply(), false, "pas connecté"},
    };
    for (const Case& c : cases) {
        EditorWindow f;
        QVERIFY(f.connect(c.reply));
        QCOMPARE(f.session().mode(), SessionMode::Idle);
        QCOMPARE(f.page().windowTexts().day, QString::fromLatin1(c.reply.mid(17, 10)));
        f.c<QAbstractButton>(names::StartRightArrow)->click();
        if (!c.connected) {
            // The cable is pulled: the port goes, the window still shows the window.
            f.line->vanish();
            QTRY_VERIFY_WITH_TIMEOUT(!f.session().isPortOpen(), 5000);
            f.line->reappear();
        }
        f.line->takeWritten();
        const int opened = f.line->openCount();

        f.c<QAbstractButton>(names::WriteConfigurationButton)->click();
        QCOMPARE(f.line->takeWritten(), QByteArray());
        QCOMPARE(f.line->openCount(), opened);
        QVERIFY(!f.comment().configurationUnchanged);
        auto* comment = f.c<QLabel>(names::CommentLabel);
        QCOMPARE(comment->text(), QStringLiteral("Configuration non envoyée"));
        QCOMPARE(look::textColor(comment), look::clRed);
        QVERIFY2(comment->toolTip().contains(QString::fromUtf8(c.detailPart)), qPrintable(comment->toolTip()));
    }
}

// A start or a duration the track bar cannot hold as received is shown as
// received, marked, and blocks the write until the user sets it.
void TestWindowEditor::valuesTheBarsCannotHoldAreNotWrittenBack()
{
    struct Case {
        const char* start;
        const char* duration;
        const char* edit;  // the one that shows a value as received
        const char* asReceived;
        const char* arrow;
        const char* afterArrow;
        QByteArray written;
    };
    const Case cases[] = {
        {"99:99:99", "02:00:00", names::StartEdit, "99:99:99", names::StartLeftArrow, "23:59:58",
         "$C007MEM=1677680FD=14/03/2015@23:59:58DR=02:00:00\r\n"},
        {"21:30:00", "99:59:59", names::DurationEdit, "99:59:59", names::DurationLeftArrow, "04:29:59",
         "$C007MEM=1677680FD=14/03/2015@21:30:00DR=04:29:59\r\n"},
        // Within the range, but not as the instrument wrote it.
        {"21:30:00", "00:99:00", names::DurationEdit, "00:99:00", names::DurationRightArrow, "01:39:01",
         "$C007MEM=1677680FD=14/03/2015@21:30:00DR=01:39:01\r\n"},
    };
    for (const Case& c : cases) {
        EditorWindow f;
        QVERIFY(f.connect(reply("007", "0000000", "14/03/2015", c.start, c.duration)));
        auto* edit = f.c<QLineEdit>(c.edit);
        const QString asReceived = QString::fromLatin1(c.asReceived);
        QCOMPARE(edit->text(), asReceived);
        QCOMPARE(look::textColor(edit), look::clRed);
        QCOMPARE(f.text(names::EndLabel), QStringLiteral("(Fin --:--:-- TU)"));

        auto* write = f.c<QAbstractButton>(names::WriteConfigurationButton);
        write->click();
        QCOMPARE(f.line->takeWritten(), QByteArray());
        auto* comment = f.c<QLabel>(names::CommentLabel);
        QCOMPARE(comment->text(), QStringLiteral("Configuration non envoyée"));
        QVERIFY2(comment->toolTip().contains(asReceived), qPrintable(comment->toolTip()));

        f.c<QAbstractButton>(c.arrow)->click();
        QCOMPARE(edit->text(), QString::fromLatin1(c.afterArrow));
        QVERIFY(look::textColor(edit) != look::clRed);
        write->click();
        QCOMPARE(f.line->takeWritten(), c.written);
    }
}

void TestWindowEditor::readAsksForTheConfiguration()
{
    EditorWindow f;
    QVERIFY(f.connect(exampleReply()));
    // A stream is running, its readings framed by their marker.
    QVERIFY(f.session().pressRedButton(false, true));
    f.line->takeWritten();
    f.startBar->setValue(0);

    f.c<QAbstractButton>(names::ReadConfigurationButton)->click();
    QCOMPARE(f.line->takeWritten(), QByteArray("$C?\r\n"));
    QCOMPARE(f.session().mode(), SessionMode::Configuration);
    // The reply is framed as text and shown.
    f.injectReply(reply("007", "0000000", "14/03/2015", "10:00:00", "02:00:00"));
    QTRY_COMPARE_WITH_TIMEOUT(f.startBar->value(), 36000, 5000);
    QCOMPARE(f.session().mode(), SessionMode::Idle);
    QVERIFY(f.comment().configurationUnchanged);
}

QTEST_MAIN(TestWindowEditor)
#include "test_window_editor.moc"
