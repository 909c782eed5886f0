// The main window as it opens, and what its display reset and close do.

#include "support/WindowFixture.h"

#include "core/protocol/SessionTypes.h"
#include "core/session/InstrumentSession.h"
#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/ColorProgress.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using kavorn::test::WindowFixture;

namespace {

// Checks the main window at rest, then after a display reset, a close, a disconnect or a lost
// line, while a fixture supplies the instrument's line and the user's answers. The tests of the
// opening state find widgets and timers by object name and compare them with tables, using textOf
// and ownerOf. The log tests share logTwentyReadings, which connects, opens a log and injects
// readings; they then end the session and check the file, the port and the messages shown.
QString textOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // Widgets of other kinds, such as sliders, and a null pointer end here, since qobject_cast
    // gives null for both. That is why the table expects an empty text for the bars.
    return QString();
}

// The page or group a control belongs to (group controls sit in the group's client area).
QString ownerOf(QWidget* w)
{
    QWidget* p = w->parentWidget();
    // The client area lies between a group and its controls, so one more step up is needed to
    // reach the group. The transfer button, for example, is reported under TransferGroup and not
    // under that inner widget. A control placed straight on a page keeps its direct parent.
    if (p && p->objectName().endsWith(QLatin1StringView(names::GroupClientSuffix)))
        p = p->parentWidget();
    return p ? p->objectName() : QString();
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and before each row of a table, and cleanup
    // after it. No row therefore sees what an earlier one clicked, logged or sent.
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void window()
    {
        MainWindow& form = *m_f->window;
        QCOMPARE(form.objectName(), QString::fromLatin1(names::MainForm));
        QCOMPARE(form.size(), QSize(420, 520));
        // Equal minimum and maximum sizes are what keep the user from resizing the window; the
        // geometries in the controls table count on this fixed area.
        QCOMPARE(form.minimumSize(), QSize(420, 520));
        QCOMPARE(form.maximumSize(), QSize(420, 520));
        // Only the two ends of the title are compared, including their padding spaces. Whatever
        // stands between them is left free.
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Photomètre KAVORN          ")));
        QVERIFY(form.windowTitle().endsWith(QStringLiteral("   Jan 2015")));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));

        auto* pages = m_f->c<QTabWidget>(names::PageTabs);
        // The tabs take the full width and everything below the top 56 pixels: 56 + 464 = 520, the
        // height of the window.
        QCOMPARE(pages->geometry(), QRect(0, 56, 420, 464));
        const QStringList captions = {"A propos...", "Acquisition", "Mémoire", "Fenêtrage"};
        const QStringList tabNames = {names::AboutTab, names::AcquisitionTab, names::MemoryTab, names::WindowingTab};
        QCOMPARE(pages->count(), 4);
        for (int i = 0; i < 4; ++i) {
            // Caption and object name are checked at the same index, so moving a page without its
            // caption, or the reverse, fails here.
            QCOMPARE(pages->tabText(i), captions[i]);
            QCOMPARE(pages->widget(i)->objectName(), tabNames[i]);
        }
        QCOMPARE(pages->currentIndex(), 0);  // "A propos..." at start
    }

    void controls_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        // One control as it must be when the window opens. The name serves both as the row's tag
        // and as the object name controls() searches for, so it must be unique in the table. A
        // null text means that the content changes with the time of the run, as for the clock and
        // the date; an empty text is a real expectation.
        struct Row {
            const char* name;
            const char* owner;
            QRect geometry;
            const char* text;
            bool shown;
            bool enabled;
        };
        // Value labels that must hold up to 7 or 8 digits are wider than their
        // design boxes; so are the end label and the day label.
        const Row rows[] = {
            {names::ConnectButton, names::ConnectionPanel, {4, 0, 116, 50}, "Connexion", true, true},
            {names::ConnectionProgress, names::ConnectionPanel, {132, 20, 124, 16}, "", false, true},
            {names::ReadConfigurationButton, names::ConnectionPanel, {164, 20, 28, 28}, "", false, true},
            {names::WriteConfigurationButton, names::ConnectionPanel, {200, 20, 28, 28}, "", false, true},
            {names::PortList, names::ConnectionPanel, {192, -1, 60, 21}, "", false, true},
            {names::CommentLabel, names::ConnectionPanel, {124, 36, 148, 15}, "en cours...", false, true},
            {names::ClockLabel, names::ConnectionPanel, {276, 4, 125, 35}, nullptr, true, true},
            {names::ClockZoneLabel, names::ConnectionPanel, {399, 20, 16, 15}, "PC", true, true},
            {names::ClockDateLabel, names::ConnectionPanel, {256, 36, 157, 15}, nullptr, true, true},
            {names::AboutPicture, names::AboutTab, {4, 3, 400, 400}, "", true, true},
            {names::VersionLabel, names::AboutTab, {132, 407, 164, 16}, "Version 1.2  - Janvier 2015", true, true},
            {names::ContinuousButton,
             names::AcquisitionTab,
             {20, 10, 168, 18},
             "Acquisition en continu (100Hz)",
             true,
             true},
            {names::CommandedButton, names::AcquisitionTab, {20, 30, 160, 18}, "Aquisition commandée", true, true},
            {names::OneFileBox, names::AcquisitionTab, {308, 10, 92, 18}, "dans un fichier", true, true},
            {names::RedButton, names::AcquisitionTab, {216, 15, 50, 50}, "", false, true},
            {names::StampTitleLabel, names::AcquisitionTab, {72, 59, 30, 17}, "Date", true, true},
            {names::LightTitleLabel, names::AcquisitionTab, {156, 59, 47, 17}, "Mesure", true, true},
            {names::StampLabel, names::AcquisitionTab, {40, 75, 65, 17}, "dddd", true, true},
            {names::LightLabel, names::AcquisitionTab, {160, 75, 80, 17}, "xxxxxx", true, true},
            {names::AcquisitionChart, names::AcquisitionTab, {-8, 107, 415, 305}, "", true, true},
            {names::ClearChartButton, names::AcquisitionTab, {108, 415, 55, 19}, "Clear", true, true},
            {names::MemoryGauge, names::MemoryTab, {6, 30, 400, 16}, "", true, true},
            {names::RemainingTimeLabel,
             names::MemoryTab,
             {96, 51, 255, 14},
             "Evaluation du temps d'enregistrement restant",
             true,
             true},
            {names::RecordCountTitleLabel,
             names::MemoryTab,
             {68, 67, 158, 14},
             "Nombre d'enregistrements :",
             true,
             true},
            {names::RecordCountLabel, names::MemoryTab, {232, 67, 60, 14}, "----", true, true},
            {names::TransferGroup, names::MemoryTab, {4, 91, 400, 124}, "Transfert de la mémoire", true, true},
            {names::TransferFileButton, names::TransferGroup, {12, 12, 94, 25}, "Nom du fichier", true, true},
            {names::TransferFileLabel, names::TransferGroup, {124, 17, 268, 14}, "Aucun nom de fichier", true, true},
            {names::TransferButton, names::TransferGroup, {14, 56, 116, 25}, "Démarrer le transfert", true, false},
            {names::TransferStatusLabel,
             names::TransferGroup,
             {144, 61, 139, 14},
             "Aucun transfert en cours",
             true,
             true},
            {names::TransferTimeLabel, names::TransferGroup, {310, 64, 30, 14}, "--:--:--", true, true},
            {names::TransferProgress, names::TransferGroup, {136, 79, 249, 15}, "", true, true},
            {names::ConversionGroup, names::MemoryTab, {6, 219, 400, 155}, "Conversion des données", true, true},
            {names::ConversionFileButton,
             names::ConversionGroup,
             {14, 12, 130, 25},
             "Fichier données brutes",
             true,
             true},
            {names::ConversionFileLabel,
             names::ConversionGroup,
             {156, 17, 234, 14},
             "Aucun nom de fichier",
             true,
             true},
            {names::ConversionButton, names::ConversionGroup, {12, 56, 92, 25}, "Conversion", true, false},
            {names::ConversionStatusLabel,
             names::ConversionGroup,
             {144, 61, 159, 14},
             "Aucune conversion en cours",
             true,
             true},
            {names::ViewButton, names::ConversionGroup, {14, 96, 76, 25}, "Visualiser", true, false},
            {names::EraseMemoryButton, names::MemoryTab, {272, 403, 130, 25}, "Effacer la mémoire", true, true},
            {names::DayButton, names::WindowingTab, {24, 18, 103, 25}, "Jour des mesures", true, true},
            {names::DayLabel, names::WindowingTab, {148, 23, 100, 20}, "--/--/----", true, true},
            {names::StartGroup, names::WindowingTab, {4, 62, 400, 84}, "Heure du début des mesures ", true, true},
            {names::StartLeftArrow, names::StartGroup, {0, 8, 18, 20}, "", true, true},
            {names::StartBar, names::StartGroup, {18, 8, 360, 20}, "", true, true},
            {names::StartRightArrow, names::StartGroup, {378, 8, 18, 20}, "", true, true},
            {names::StartEdit, names::StartGroup, {152, 36, 56, 22}, "--:--:--", true, true},
            {names::StartZoneLabel, names::StartGroup, {216, 39, 15, 15}, "TU", true, true},
            {names::DurationGroup, names::WindowingTab, {6, 158, 400, 101}, "Durée des mesures ", true, true},
            {names::DurationLeftArrow, names::DurationGroup, {0, 8, 18, 20}, "", true, true},
            {names::DurationBar, names::DurationGroup, {18, 8, 360, 20}, "", true, true},
            {names::DurationRightArrow, names::DurationGroup, {378, 8, 18, 20}, "", true, true},
            {names::DurationEdit, names::DurationGroup, {152, 36, 56, 22}, "--:--:--", true, true},
            {names::EndLabel, names::DurationGroup, {214, 39, 120, 15}, "(Fin --:--:-- TU)", true, true},
            {names::CapacityLabel, names::DurationGroup, {100, 65, 160, 15}, "Capacité mémoire dépassée", false, true},
        };
        // A null text becomes the marker "<any>", which controls() recognises and skips. Texts go
        // through fromUtf8 because the captions hold accented letters, while object names are read
        // as Latin-1.
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.owner) << r.geometry
                                  << (r.text ? QString::fromUtf8(r.text) : QStringLiteral("<any>")) << r.shown
                                  << r.enabled;
    }

    void controls()
    {
        QFETCH(QString, owner);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        // The search goes through the whole tree below the window, so a control is found even
        // inside a group on a tab that is not current. Its place in that tree is checked
        // separately, through ownerOf.
        QWidget* w = m_f->window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(w, QTest::currentDataTag());
        QCOMPARE(ownerOf(w), owner);
        QCOMPARE(w->geometry(), geometry);
        if (text != QStringLiteral("<any>"))
            QCOMPARE(textOf(w), text);
        // isHidden reports only whether the control itself was hidden. isVisible would also be
        // false for every control on a tab that is not in front, and the rows of three pages would
        // fail.
        QCOMPARE(!w->isHidden(), shown);
        QCOMPARE(w->isEnabled(), enabled);
    }

    void timers()
    {
        struct Row {
            const char* name;
            int interval;
            bool running;
            bool singleShot;
        };
        // Only the clock may run before anything is connected. The other six must already have
        // their interval and single-shot setting while stopped, as the code that starts them may
        // rely on both.
        const Row rows[] = {
            {names::ProbeTimer, 500, false, false},          {names::ClockTimer, 1000, true, false},
            {names::CommentTimer, 500, false, false},        {names::EraseTimer, 3000, false, true},
            {names::EndOfTransferTimer, 2000, false, false}, {names::ConversionTimer, 1000, false, true},
            {names::StallTimer, 500, false, false}};
        for (const Row& r : rows) {
            // Each name once in the whole window: a test or a page finding a
            // timer by name must find the one that runs.
            const QList<QTimer*> found = m_f->window->findChildren<QTimer*>(QString::fromLatin1(r.name));
            QVERIFY2(found.size() == 1, r.name);
            QTimer* t = found.first();
            QCOMPARE(t->interval(), r.interval);
            QCOMPARE(t->isActive(), r.running);
            QCOMPARE(t->isSingleShot(), r.singleShot);
        }
    }

    void startState()
    {
        InstrumentSession& session = m_f->session();
        QCOMPARE(session.mode(), SessionMode::Idle);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Disconnected);
        // Written is also the stage at rest, before any transfer has taken place; it does not by
        // itself mean that a file was saved.
        QCOMPARE(session.memoryDump().stage(), TransferStage::Written);
        QVERIFY(!session.isLiveLogOpen());
        QVERIFY(!session.isPortOpen());
        QVERIFY(!m_f->c<QCheckBox>(names::OneFileBox)->isChecked());
        // The clock and the date must be filled in as soon as the window opens, without waiting a
        // second for the first tick of ClockTimer.
        QVERIFY(!m_f->c<QLabel>(names::ClockLabel)->text().isEmpty());
        QVERIFY(!m_f->c<QLabel>(names::ClockDateLabel)->text().isEmpty());
        auto* transfer = m_f->c<ColorProgress>(names::TransferProgress);
        QCOMPARE(transfer->maxValue(), 72005);
        QCOMPARE(transfer->foreColor(), QColor(128, 111, 176));
        // Nothing touched the line while the window opened.
        QCOMPARE(m_f->line->openCount(), 0);
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

    void resetDisplay()
    {
        auto* start = m_f->c<QSlider>(names::StartBar);
        auto* duration = m_f->c<QSlider>(names::DurationBar);
        // Everything the reset must clear is first moved away from its resting value. Otherwise
        // the checks after the reset would pass even if it did nothing.
        start->setValue(77400);
        duration->setValue(7200);
        m_f->c<QAbstractButton>(names::ContinuousButton)->click();
        // Choosing an acquisition mode brings up the red button, which is hidden when the window
        // opens. Checking it here gives meaning to the later check that the reset hides it again.
        QVERIFY(!m_f->c<QWidget>(names::RedButton)->isHidden());
        m_f->c<ColorProgress>(names::MemoryGauge)->setMaxValue(100);
        m_f->c<ColorProgress>(names::MemoryGauge)->setProgress(50);
        ChartFeed& chart = m_f->window->acquisitionPage().chartFeed();
        // The points go straight into the chart's feed, so the test needs neither a connection nor
        // a running acquisition.
        chart.addPoint(1.0, 1000.0);
        chart.addPoint(2.0, 2000.0);

        m_f->window->resetDisplay();

        QCOMPARE(start->value(), 0);
        QCOMPARE(duration->value(), 0);
        QVERIFY(!m_f->c<QAbstractButton>(names::ContinuousButton)->isChecked());
        QVERIFY(!m_f->c<QAbstractButton>(names::CommandedButton)->isChecked());
        QVERIFY(m_f->c<QWidget>(names::RedButton)->isHidden());
        QCOMPARE(m_f->c<ColorProgress>(names::MemoryGauge)->progress(), 0);
        QCOMPARE(chart.pointCount(), 0);
        // A reset does not bring back the opening texts: the record count goes from "----" to
        // "000", and the day from dashes to a date. The fields do not follow the bars either: the
        // start field reads 09:00:00 while its bar stands at 0.
        const struct {
            const char* name;
            const char* text;
        } texts[] = {
            {names::RemainingTimeLabel, "Evaluation du temps d'enregistrement restant"},
            {names::RecordCountLabel, "000"},
            {names::DayLabel, "12/07/2010"},
            {names::StartEdit, "09:00:00"},
            {names::DurationEdit, "03:00:00"},
            {names::EndLabel, "(Fin 00:00:00 TU)"},
        };
        for (const auto& t : texts)
            QCOMPARE(textOf(m_f->c<QWidget>(t.name)), QString::fromUtf8(t.text));
    }

    void closeWithoutPortSendsNothingAndClosesTheViewer()
    {
        MainWindow& form = *m_f->window;
        form.show();
        // The viewer is shown so that its closing can be seen. Left open, it would stay on screen
        // after the main window had gone.
        form.viewer().show();
        QVERIFY(form.close());
        QVERIFY(!form.viewer().isVisible());
        QVERIFY(!m_f->session().isPortOpen());
        // With no port open, closing must not open one just to say goodbye: the line is never
        // opened and no byte is written.
        QCOMPARE(m_f->line->openCount(), 0);
        QCOMPARE(m_f->line->written(), QByteArray());
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

    // Readings still in the log's buffer reach the disk when the window
    // closes or disconnects; the instrument hears "$Q" and the port closes.
    void closeAndDisconnectPutTheLogOnDisk_data()
    {
        // Both ways of ending must leave the same file, the same bytes on the line and no message,
        // so they share one test body and differ only in the action.
        QTest::addColumn<bool>("closeTheWindow");
        QTest::newRow("close") << true;
        QTest::newRow("disconnect") << false;
    }

    void closeAndDisconnectPutTheLogOnDisk()
    {
        QFETCH(bool, closeTheWindow);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("journal.csv"));
        const QByteArray expected = logTwentyReadings(log);

        // Both actions finish their work before they return, so the file and the port can be
        // checked at once, without waiting.
        if (closeTheWindow)
            QVERIFY(m_f->window->close());
        else
            m_f->c<QAbstractButton>(names::ConnectButton)->click();
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file is compared, so a missing last line, a doubled flush or a changed line
        // ending all fail. When the preparation stops early, its "<...>" text is the expected
        // value and shows up in the failure report.
        QCOMPARE(file.readAll(), expected);
        QVERIFY(!m_f->session().isLiveLogOpen());
        // Commands sent while connecting and starting were already taken out of the record by
        // logTwentyReadings, so the farewell must be all that is left.
        QCOMPARE(m_f->line->written(), QByteArray("$Q\r\n"));
        QVERIFY(!m_f->session().isPortOpen());
        QVERIFY(!m_f->line->isOpen());
        QVERIFY(m_f->prompts.messages().isEmpty());
        QVERIFY(m_f->prompts.saveQuestions.isEmpty());
    }

    // When those last readings cannot be written (the disk is full), the
    // user is told which file misses them; the window still closes or
    // disconnects.
    void lastFlushFailingIsReported_data()
    {
        // The first two rows end the session through the user; in the third the line disappears by
        // itself and the session has to notice.
        QTest::addColumn<QString>("end");
        QTest::newRow("close") << "close";
        QTest::newRow("disconnect") << "disconnect";
        QTest::newRow("cable pulled") << "lost";
    }

    void lastFlushFailingIsReported()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("journal.csv"));
        logTwentyReadings(log);
        {
            // The file may keep its header and nothing more.
            test::FileSizeLimit full(qsizetype(strlen("Date;Light\r\n")));
            // The limit is 12 bytes, the length of the header with its line ending. The twenty
            // readings need 151 more (nine lines of 7 bytes and eleven of 8), so the last flush
            // cannot succeed. The enclosing block sets how long the limit object lives, so the
            // session must end, and its log close, inside it.
            QVERIFY(full.isSet());
            if (end == QLatin1String("close")) {
                QVERIFY(m_f->window->close());
            } else if (end == QLatin1String("disconnect")) {
                m_f->c<QAbstractButton>(names::ConnectButton)->click();
            } else {
                m_f->line->vanish();
                // Nothing here tells the session that the line is gone, so the test lets events
                // run until it finds out. It waits for the log as well as the port, because the
                // flush has to happen while the limit holds.
                QTRY_VERIFY_WITH_TIMEOUT(!m_f->session().isPortOpen(), 5000);
                QTRY_VERIFY_WITH_TIMEOUT(!m_f->session().isLiveLogOpen(), 5000);
            }
        }
        QVERIFY(!m_f->session().isLiveLogOpen());
        QVERIFY(!m_f->session().isPortOpen());
        // Filtering on the file name leaves out warnings about other matters, such as a lost
        // connection. Exactly one must remain: none would hide the loss from the user, and two
        // would repeat it.
        const QStringList told = m_f->prompts.warnings.filter(QStringLiteral("journal.csv"));
        QVERIFY2(told.size() == 1, qPrintable(m_f->prompts.messages().join('\n')));
        QVERIFY2(told[0].contains(QStringLiteral("les dernières mesures")), qPrintable(told[0]));
        // The box must follow the log: once the file is closed it may not go on claiming that
        // readings are being saved.
        QVERIFY(!m_f->c<QCheckBox>(names::OneFileBox)->isChecked());
#else
        QSKIP("file size limits are a POSIX facility");
#endif
    }

private:
    // Connects, opens the live log `log` and plots twenty readings, which
    // stay in the log's buffer; returns the log's whole expected content.
    QByteArray logTwentyReadings(const QString& log)
    {
        MainWindow& form = *m_f->window;
        form.show();
        // QVERIFY cannot be used here, as it leaves the function without a value. A readable text
        // is returned instead.
        if (!m_f->connect())
            return "<not connected>";
        m_f->c<QAbstractButton>(names::CommandedButton)->click();
        // The file name is queued before the click, because ticking the box asks for it at once.
        m_f->prompts.files << log;
        m_f->c<QAbstractButton>(names::OneFileBox)->click();
        // The log must be open before acquisition starts, or the first readings would be missing
        // from it.
        if (!m_f->session().isLiveLogOpen() || !m_f->session().pressRedButton(true, false))
            return "<no log>";
        // Forgets what was sent so far, so that callers see only what the end of the session
        // sends.
        m_f->line->takeWritten();

        QByteArray expected = "Date;Light\r\n";
        QByteArray wire;
        for (int i = 1; i <= 20; ++i) {
            // Each reading is the marker followed by two three-byte numbers, high byte first: the
            // stamp i, then the light 256 + i. For i = 3 the bytes are 0 0 3 and 0 1 3, logged as
            // "3;259". The explicit lengths are needed because a zero byte would otherwise end the
            // string.
            wire += acquisitionMarker() + QByteArray("\x00\x00", 2) + char(i) + QByteArray("\x00\x01", 2) + char(i);
            expected += QByteArray::number(i) + ';' + QByteArray::number(256 + i) + "\r\n";
        }
        m_f->line->inject(wire);
        // The bytes are handled in the event loop, so the test waits for the chart to hold all
        // twenty points before it ends the session. Ending it earlier could lose readings for a
        // reason other than the flush.
        if (!QTest::qWaitFor([&] { return form.acquisitionPage().chartFeed().pointCount() == 20; }, 5000))
            return "<readings not plotted>";
        return expected;
    }

    // Owns the window along with its line and prompts; it is null between cleanup and the next
    // init.
    std::unique_ptr<WindowFixture> m_f;
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
