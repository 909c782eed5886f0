#include "support/ConfigFixture.h"

#include "core/protocol/ConfigurationCommand.h"

#include <QLocale>
#include <QSlider>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::testing;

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
    void readAsksForTheConfiguration();
};

void TestWindowEditor::endLabelFollowsBothBars_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("durationText");
    QTest::addColumn<QString>("end");
    QTest::newRow("past midnight") << 82800 << 16200 << "23:00:00" << "04:30:00" << "Fin 27:30:00 TU";
    QTest::newRow("zero") << 0 << 0 << "00:00:00" << "00:00:00" << "Fin 00:00:00 TU";
    QTest::newRow("longest") << 86399 << 16200 << "23:59:59" << "04:30:00" << "Fin 28:29:59 TU";
    QTest::newRow("example") << 77400 << 7200 << "21:30:00" << "02:00:00" << "Fin 23:30:00 TU";
    QTest::newRow("held in range") << 90000 << 20000 << "23:59:59" << "04:30:00" << "Fin 28:29:59 TU";
}

void TestWindowEditor::endLabelFollowsBothBars()
{
    QFETCH(int, start);
    QFETCH(int, duration);
    ConfigurationFixture f;
    f.c<QSlider>("TrackBar_DebutMesures")->setValue(start);
    f.c<QSlider>("TrackBar_DureeMesures")->setValue(duration);
    if (start == 0)  // no change of position, so no change event: run the handlers as the window would
        f.editor->TrackBar_DebutMesuresChange();
    if (duration == 0)
        f.editor->TrackBar_DureeMesuresChange();
    QTEST(f.text("Edit_DebutMesures"), "startText");
    QTEST(f.text("Edit_DureeMesures"), "durationText");
    QTEST(f.text("Label_FinMesures"), "end");
    QCOMPARE(f.editor->WindowStartSeconds(), f.c<QSlider>("TrackBar_DebutMesures")->value());
    QCOMPARE(f.editor->WindowDurationSeconds(), f.c<QSlider>("TrackBar_DureeMesures")->value());
}

void TestWindowEditor::arrowsStepOneSecondAndStopAtTheEnds()
{
    struct Case { const char* arrow; const char* bar; int from; int to; const char* edit; };
    const Case cases[] = {
        {"Arrow_DroiteDebutMesures", "TrackBar_DebutMesures", 77400, 77401, "21:30:01"},
        {"Arrow_GaucheDebutMesures", "TrackBar_DebutMesures", 77400, 77399, "21:29:59"},
        {"Arrow_GaucheDebutMesures", "TrackBar_DebutMesures", 0, 0, "00:00:00"},
        {"Arrow_DroiteDebutMesures", "TrackBar_DebutMesures", 86399, 86399, "23:59:59"},
        {"Arrow_DroiteDureeMesures", "TrackBar_DureeMesures", 7200, 7201, "02:00:01"},
        {"Arrow_GaucheDureeMesures", "TrackBar_DureeMesures", 0, 0, "00:00:00"},
        {"Arrow_DroiteDureeMesures", "TrackBar_DureeMesures", 16200, 16200, "04:30:00"},
    };
    for (const Case& c : cases) {
        ConfigurationFixture f;
        auto* bar = f.c<QSlider>(c.bar);
        bar->setValue(c.from);
        // Even at the end of the range the handler runs and rewrites the texts.
        f.c<QLabel>("Label_FinMesures")->setText(QStringLiteral("(Fin --:--:-- TU)"));
        f.c<QAbstractButton>(c.arrow)->click();
        QCOMPARE(bar->value(), c.to);
        const bool isStart = QByteArray(c.bar).contains("Debut");
        QCOMPARE(f.text(isStart ? "Edit_DebutMesures" : "Edit_DureeMesures"), QString::fromLatin1(c.edit));
        const int end = f.editor->WindowStartSeconds() + f.editor->WindowDurationSeconds();
        QCOMPARE(end, c.to);
        QCOMPARE(f.text("Label_FinMesures"), QStringLiteral("Fin ") + QString::fromLatin1(c.edit) + " TU");
    }
}

void TestWindowEditor::capacityTest_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("fits");
    QTest::newRow("equal fits") << 7200 << 7200 << true;
    QTest::newRow("one second over") << 7200 << 7201 << false;
    QTest::newRow("before any reply") << 0 << 1 << false;
    QTest::newRow("zero duration always fits") << 0 << 0 << true;
    QTest::newRow("empty memory") << 16776 << 16200 << true;
}

void TestWindowEditor::capacityTest()
{
    QFETCH(int, remaining);
    QFETCH(int, duration);
    QFETCH(bool, fits);
    ConfigurationFixture f;
    f.state.RemainingRecordingSeconds = remaining;
    // Start from the opposite outcome so that the test shows the change.
    f.state.DurationFits = !fits;
    f.state.CommentCountdown = fits ? 6 : 0;
    f.c<QLabel>("Label_CapaciteMemoire")->setVisible(fits);

    f.c<QSlider>("TrackBar_DureeMesures")->setValue(duration);
    f.editor->TrackBar_DureeMesuresChange();

    auto* warning = f.c<QLabel>("Label_CapaciteMemoire");
    QCOMPARE(warning->isHidden(), fits);
    QCOMPARE(warning->text(), QStringLiteral("Capacité mémoire dépassée"));
    QCOMPARE(f.state.DurationFits, fits);
    QCOMPARE(f.state.CommentCountdown, fits ? 0 : 6);
}

void TestWindowEditor::editsMarkChangesAndTakeNoTyping()
{
    ConfigurationFixture f;
    auto* bar = f.c<QSlider>("TrackBar_DebutMesures");
    bar->setValue(100);
    f.state.ConfigurationUnchanged = true;

    // Moving a bar rewrites its edit, which marks the window as changed.
    bar->setValue(101);
    QVERIFY(!f.state.ConfigurationUnchanged);

    // Rewriting the same text is no change.
    f.state.ConfigurationUnchanged = true;
    f.editor->TrackBar_DebutMesuresChange();
    QVERIFY(f.state.ConfigurationUnchanged);

    // Typing, deleting and pasting change nothing.
    for (const char* name : {"Edit_DebutMesures", "Edit_DureeMesures"}) {
        auto* edit = f.c<QLineEdit>(name);
        const QString before = edit->text();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12:34:56"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(edit->text(), before);
    }
    QVERIFY(f.state.ConfigurationUnchanged);

    // The disconnection's idle texts pass through the change marks too.
    f.c<QLineEdit>("Edit_DureeMesures")->setText(QStringLiteral("03:00:00"));
    QVERIFY(!f.state.ConfigurationUnchanged);
}

void TestWindowEditor::dayIsWrittenInTheInstrumentsFormat()
{
    ConfigurationFixture f;
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QDate offeredToday;
    QDate picked(2026, 12, 15);
    f.editor->today = [] { return QDate(2026, 1, 2); };
    f.editor->chooseDay = [&](const QDate& today) {
        offeredToday = today;
        return picked;
    };

    f.state.ConfigurationUnchanged = true;
    f.c<QAbstractButton>("Button_JourDesMesures")->click();
    QCOMPARE(offeredToday, QDate(2026, 1, 2));
    QCOMPARE(f.text("Label_JourDesMesures"), QStringLiteral("15/12/2026"));
    QVERIFY(!f.state.ConfigurationUnchanged);

    // Picking the day already shown is no change.
    f.state.ConfigurationUnchanged = true;
    f.editor->Button_JourDesMesuresClick();
    QVERIFY(f.state.ConfigurationUnchanged);

    // Cancelling leaves the dialog on today, which becomes the day.
    picked = QDate(2026, 1, 2);
    f.editor->Button_JourDesMesuresClick();
    QCOMPARE(f.text("Label_JourDesMesures"), QStringLiteral("02/01/2026"));
    QVERIFY(!f.state.ConfigurationUnchanged);

    QLocale::setDefault(saved);
}

void TestWindowEditor::writeSendsTheWindowOnScreen()
{
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(ExampleReply());
    f.line->takeWritten();
    f.link.setFraming(AcquisitionFraming());
    f.state.SessionMode = SessionMode::ContinuousAcquisition;
    f.state.ConfigurationUnchanged = false;

    f.c<QAbstractButton>("SpeedButton_EcrireConfiguration")->click();
    const QByteArray sent = f.line->takeWritten();
    QCOMPARE(sent, QByteArray("$C007MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"));
    QCOMPARE(sent.size(), 51);
    QCOMPARE(f.link.framing(), TextReplyFraming());
    QVERIFY(f.state.ConfigurationUnchanged);
    QCOMPARE(f.state.SessionMode, SessionMode::ContinuousAcquisition);

    // An edit, a four-digit number and another memory field setting.
    f.c<QAbstractButton>("Arrow_DroiteDureeMesures")->click();
    f.state.InstrumentNumber = 1234;
    f.editor->setMemoryField(QStringLiteral("0000000"));
    f.editor->SpeedButton_EcrireConfigurationClick();
    QCOMPARE(f.line->takeWritten(), QByteArray("$C1234MEM=0000000FD=14/03/2015@21:30:00DR=02:00:01\r\n"));
}

void TestWindowEditor::writeRefusesTextsTheInstrumentCannotRead()
{
    struct Case { QByteArray reply; bool connected; const char* detailPart; };
    const Case cases[] = {
        // A garbled day must not smuggle an erase into the write.
        {Reply("007", "0000000", "1$E\r\n$T\r\n", "21:30:00", "02:00:00"), true, "Le jour"},
        {Reply("007", "0000000", "--/--/----", "21:30:00", "02:00:00"), true, "Le jour"},
        {ExampleReply(), false, "pas connecté"},
    };
    for (const Case& c : cases) {
        ConfigurationFixture f;
        f.view->HandleConfigurationReply(c.reply);
        QCOMPARE(f.state.SessionMode, SessionMode::Idle);
        f.c<QAbstractButton>("Arrow_DroiteDebutMesures")->click();
        if (!c.connected)
            f.link.ClosePort();
        f.line->takeWritten();

        f.editor->SpeedButton_EcrireConfigurationClick();
        QCOMPARE(f.line->takeWritten(), QByteArray());
        QVERIFY(!f.state.ConfigurationUnchanged);
        auto* comment = f.c<QLabel>("Label_Commentaire");
        QCOMPARE(comment->text(), QStringLiteral("Configuration non envoyée"));
        QCOMPARE(look::textColor(comment), look::clRed);
        QVERIFY2(comment->toolTip().contains(QString::fromUtf8(c.detailPart)), qPrintable(comment->toolTip()));
    }
}

void TestWindowEditor::readAsksForTheConfiguration()
{
    ConfigurationFixture f;
    f.link.setFraming(DumpFraming());
    f.state.SessionMode = SessionMode::Idle;
    f.c<QAbstractButton>("SpeedButton_LireConfiguration")->click();
    QCOMPARE(f.line->takeWritten(), QByteArray("$C?\r\n"));
    QCOMPARE(f.link.framing(), TextReplyFraming());
    QCOMPARE(f.state.SessionMode, SessionMode::Configuration);
}

QTEST_MAIN(TestWindowEditor)
#include "test_window_editor.moc"
