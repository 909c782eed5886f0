// The acquisition page of the real main window, connected to an instrument on
// an in-memory serial line: the red button's commands, the readings shown,
// plotted and logged, the log box with its file dialog, and the chart.

#include "support/WindowFixture.h"

#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/widgets/RedButton.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using namespace kavorn::test;

namespace {

using Points = std::vector<std::pair<double, double>>;

QByteArray reading(quint32 stamp, quint32 light)
{
    QByteArray bytes;
    for (quint32 v : {stamp, light}) {
        bytes.append(char((v >> 16) & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
        bytes.append(char(v & 0xFF));
    }
    return bytes;
}

// What the instrument sends for one reading: the marker then the 6 bytes.
QByteArray readingOnWire(quint32 stamp, quint32 light)
{
    return acquisitionMarker() + reading(stamp, light);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class LiveAcquisitionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowFixture> m_f;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    AcquisitionPage& page() { return m_f->window->acquisitionPage(); }
    ChartFeed& chart() { return page().chartFeed(); }
    QCustomPlot* plot() { return control<QCustomPlot>(page(), names::AcquisitionChart); }
    QRadioButton* continuous() { return m_f->c<QRadioButton>(names::ContinuousButton); }
    QRadioButton* commanded() { return m_f->c<QRadioButton>(names::CommandedButton); }
    QCheckBox* logBox() { return m_f->c<QCheckBox>(names::OneFileBox); }
    RedButton* red() { return m_f->c<RedButton>(names::RedButton); }
    QLabel* stampLabel() { return m_f->c<QLabel>(names::StampLabel); }
    QLabel* lightLabel() { return m_f->c<QLabel>(names::LightLabel); }

    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void pressRed() { click(red()); }

    void tickLogBoxWith(const QString& file)
    {
        m_f->prompts.files << file;
        click(logBox());
    }

    void send(quint32 stamp, quint32 light) { m_f->line->inject(readingOnWire(stamp, light)); }

    // Sends one reading and waits until the page shows it.
    bool sendAndWait(quint32 stamp, quint32 light)
    {
        const qsizetype before = chart().pointCount();
        send(stamp, light);
        return QTest::qWaitFor([&] { return chart().pointCount() == before + 1; }, 5000)
               && lightLabel()->text() == QString::number(light);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->connect());
        m_f->c<QTabWidget>(names::PageTabs)->setCurrentIndex(1);
        m_f->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->window.get()));
    }

    void cleanup()
    {
        m_f.reset();
        m_dir.reset();
    }

    void redButtonSendsByKindAndMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<SessionMode>("after");
        QTest::newRow("continu, 3 presses from idle")
            << "continu"
            << "idle" << 3 << QByteArray("$Z\r\n$A\r\n$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("continu, 2 presses")
            << "continu"
            << "idle" << 2 << QByteArray("$Z\r\n$A\r\n") << SessionMode::CommandedAcquisition;
        QTest::newRow("commandée, 2 presses")
            << "commandee"
            << "idle" << 2 << QByteArray("$A\r\n$A\r\n") << SessionMode::CommandedAcquisition;
        QTest::newRow("continu after a commanded press")
            << "continu"
            << "commanded" << 1 << QByteArray("$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("continu while a configuration is awaited")
            << "continu"
            << "configuration" << 1 << QByteArray("$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("commandée while the stream runs")
            << "commandee"
            << "stream" << 1 << QByteArray("$A\r\n") << SessionMode::CommandedAcquisition;
        QTest::newRow("no kind chosen") << ""
                                        << "configuration" << 2 << QByteArray() << SessionMode::Configuration;
    }

    void redButtonSendsByKindAndMode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(int, presses);
        QFETCH(QByteArray, sent);
        QFETCH(SessionMode, after);

        // Bring the session to the mode of the row as a user would.
        if (before == "commanded") {
            click(commanded());
            pressRed();
            QCOMPARE(m_f->session().mode(), SessionMode::CommandedAcquisition);
        } else if (before == "stream") {
            click(continuous());
            pressRed();
            QCOMPARE(m_f->session().mode(), SessionMode::ContinuousAcquisition);
        } else if (before == "configuration") {
            m_f->session().readConfiguration();
            QCOMPARE(m_f->session().mode(), SessionMode::Configuration);
        } else {
            QCOMPARE(m_f->session().mode(), SessionMode::Idle);
        }
        m_f->line->takeWritten();

        if (kind == "continu")
            click(continuous());
        else if (kind == "commandee")
            click(commanded());
        QCOMPARE(red()->isVisible(), !kind.isEmpty());
        red()->show();  // pressable in every row

        // When each command leaves, the mode is already set; the instrument
        // answers every command with one reading, which must be taken as one.
        QList<SessionMode> atSend;
        quint32 answered = 0;
        m_f->line->setResponder([&](const QByteArray&) {
            atSend.append(m_f->session().mode());
            ++answered;
            return readingOnWire(answered, 1000 + answered);
        });
        for (int i = 0; i < presses; ++i)
            pressRed();
        QCOMPARE(m_f->line->takeWritten(), sent);
        QCOMPARE(m_f->session().mode(), after);
        QCOMPARE(atSend.size(), int(sent.count('$')));
        for (SessionMode mode : atSend)
            QVERIFY(mode == SessionMode::CommandedAcquisition || mode == SessionMode::ContinuousAcquisition);
        if (!sent.isEmpty())
            QCOMPARE(atSend.last(), after);

        QTRY_COMPARE(chart().pointCount(), qsizetype(atSend.size()));
        if (!atSend.isEmpty())
            QCOMPARE(lightLabel()->text(), QString::number(1000 + answered));
        m_f->line->setResponder(nullptr);
    }

    void pressWithThePortClosedStillSetsTheMode()
    {
        WindowFixture unconnected;
        QVERIFY(!unconnected.session().isPortOpen());
        unconnected.c<QTabWidget>(names::PageTabs)->setCurrentIndex(1);
        unconnected.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(unconnected.window.get()));
        click(unconnected.c<QRadioButton>(names::ContinuousButton));
        click(unconnected.c<RedButton>(names::RedButton));
        QCOMPARE(unconnected.session().mode(), SessionMode::ContinuousAcquisition);
        QVERIFY(unconnected.line->written().isEmpty());
        QCOMPARE(unconnected.prompts.messages(), QStringList());
    }

    void readingsAreShownPlottedAndLogged_data()
    {
        QTest::addColumn<quint32>("stamp");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<QString>("stampText");
        QTest::addColumn<QString>("lightText");
        QTest::newRow("00 00 01 00 01 00") << 1u << 256u << "1"
                                           << "256";
        // The last hundredth of the day, and the largest light value.
        QTest::newRow("83 D5 FF FF FF FF") << 8639999u << 16777215u << "8639999"
                                           << "16777215";
        QTest::newRow("zeros") << 0u << 0u << "0"
                               << "0";
    }

    void readingsAreShownPlottedAndLogged()
    {
        QFETCH(quint32, stamp);
        QFETCH(quint32, light);
        QFETCH(QString, stampText);
        QFETCH(QString, lightText);

        click(commanded());
        tickLogBoxWith(path("journal.csv"));
        QVERIFY(m_f->session().isLiveLogOpen());
        QVERIFY(logBox()->isChecked());
        // The log is appended to, never replaced: the dialog does not ask
        // before choosing an existing file.
        QCOMPARE(m_f->prompts.fileDialogs.size(), 1);
        QVERIFY(!m_f->prompts.fileDialogs[0].confirmOverwrite);
        QVERIFY(m_f->prompts.fileDialogs[0].filter.contains("*.csv"));

        pressRed();
        QCOMPARE(m_f->line->takeWritten(), QByteArray("$A\r\n"));
        send(stamp, light);
        QTRY_COMPARE(stampLabel()->text(), stampText);
        QCOMPARE(lightLabel()->text(), lightText);
        const Points points = chart().points();
        QCOMPARE(points.size(), size_t(1));
        QCOMPARE(points[0], std::make_pair(double(stamp), double(light)));
        // The vertical extent stays fixed whatever the value.
        chart().repaintNow();
        QCOMPARE(plot()->yAxis->range().lower, 0.0);
        QCOMPARE(plot()->yAxis->range().upper, 262144.0);

        click(logBox());  // untick: closes the log
        QVERIFY(!m_f->session().isLiveLogOpen());
        const QByteArray logged = "Date;Light\r\n" + stampText.toLatin1() + ";" + lightText.toLatin1() + "\r\n";
        QCOMPARE(readAll(path("journal.csv")), logged);
        // Later readings are shown but no longer reach the file.
        pressRed();
        QVERIFY(sendAndWait(7, 8));
        QCOMPARE(readAll(path("journal.csv")), logged);
        QCOMPARE(m_f->prompts.messages(), QStringList());
    }

    void packetsOfAnyOtherSizeAreIgnored()
    {
        click(commanded());
        pressRed();
        // An erase refused while readings are awaited: the next packets are cut
        // as text replies ("#" ... "%") but still taken for readings. Only one
        // of exactly 6 bytes is a reading.
        m_f->prompts.confirmAnswers << false;
        m_f->c<QPushButton>(names::EraseMemoryButton)->click();
        QCOMPARE(m_f->session().mode(), SessionMode::CommandedAcquisition);
        m_f->line->inject("#12345%#1234567%#%#ABCDEF%");
        QTRY_COMPARE(chart().pointCount(), qsizetype(1));
        QCOMPARE(chart().points(), (Points{{double(0x414243), double(0x444546)}}));
        QCOMPARE(stampLabel()->text(), QString::number(0x414243));
        QCOMPARE(lightLabel()->text(), QString::number(0x444546));
    }

    void logAppendsToAnExistingFileWithANewHeader()
    {
        {
            QFile old(path("ancien.csv"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("Date;Light\r\n5;6\r\n");
        }
        click(commanded());
        tickLogBoxWith(path("ancien.csv"));
        pressRed();
        QVERIFY(sendAndWait(7, 8));
        QVERIFY(page().closeLiveLog().ok());
        QVERIFY(!logBox()->isChecked());
        QVERIFY(!m_f->session().isLiveLogOpen());
        QCOMPARE(readAll(path("ancien.csv")), QByteArray("Date;Light\r\n5;6\r\nDate;Light\r\n7;8\r\n"));
    }

    void logLinesReachTheDiskWithinASecondOrSo()
    {
        click(commanded());
        tickLogBoxWith(path("direct.csv"));
        pressRed();
        QVERIFY(sendAndWait(42, 43));
        // The log stays open; the periodic flush puts the line on the disk.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(path("direct.csv")), QByteArray("Date;Light\r\n42;43\r\n"), 3000);
        QVERIFY(m_f->session().isLiveLogOpen());
    }

    void cancelledDialogLeavesTheBoxUntickedAndNoLog()
    {
        click(commanded());
        // A file was chosen and closed before; the next dialog is cancelled.
        tickLogBoxWith(path("avant.csv"));
        click(logBox());
        tickLogBoxWith(QString());
        QVERIFY(!logBox()->isChecked());
        QVERIFY(!m_f->session().isLiveLogOpen());
        // Both are the log's own dialog, which opens where the last log was
        // chosen (the dialogs keep their folders in the settings).
        QCOMPARE(m_f->prompts.fileDialogs.size(), 2);
        QCOMPARE(m_f->prompts.fileDialogs[1].key, QStringLiteral("journal"));
        QCOMPARE(m_f->prompts.fileDialogs[1].title, QStringLiteral("Enregistrer les mesures dans un fichier"));

        pressRed();
        QVERIFY(sendAndWait(1, 2));
        QCOMPARE(readAll(path("avant.csv")), QByteArray("Date;Light\r\n"));
        QCOMPARE(m_f->prompts.messages(), QStringList());
    }

    void failedOpeningUnticksTheBoxAndSaysWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing folder") << "pas/de/dossier/journal.csv"
                                        << "Impossible d'ouvrir";
        // Opens, but the header cannot be written.
        QTest::newRow("full disk") << "/dev/full"
                                   << "a échoué";
    }

    void failedOpeningUnticksTheBoxAndSaysWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        if (file.startsWith('/') && !QFile::exists(file))
            QSKIP("no /dev/full on this system");
        click(commanded());
        tickLogBoxWith(file.startsWith('/') ? file : path(file));
        QVERIFY(!logBox()->isChecked());
        QVERIFY(logBox()->isEnabled());
        QVERIFY(!m_f->session().isLiveLogOpen());
        // Told without blocking: readings may be arriving.
        QCOMPARE(m_f->prompts.warnings, QStringList());
        QCOMPARE(m_f->prompts.notices.size(), 1);
        QVERIFY2(m_f->prompts.notices[0].contains(why), qPrintable(m_f->prompts.notices[0]));
        // The box can be ticked again for another file.
        tickLogBoxWith(path("journal.csv"));
        QVERIFY(m_f->session().isLiveLogOpen());
        QCOMPARE(m_f->prompts.notices.size(), 1);
    }

    void continuousKindClosesTheLogAndCommandedKindReenablesTheBox()
    {
        click(commanded());
        tickLogBoxWith(path("journal.csv"));
        pressRed();
        QVERIFY(sendAndWait(1, 256));
        click(continuous());
        QVERIFY(!logBox()->isChecked());
        QVERIFY(!logBox()->isEnabled());
        QVERIFY(!m_f->session().isLiveLogOpen());
        QCOMPARE(readAll(path("journal.csv")), QByteArray("Date;Light\r\n1;256\r\n"));

        click(commanded());
        QVERIFY(logBox()->isEnabled());
        QVERIFY(!logBox()->isChecked());
        QVERIFY(red()->isVisible());
        QCOMPARE(m_f->prompts.messages(), QStringList());
    }

    // Stray bytes on the line: a marker byte too many costs nothing; a
    // false marker spoils one reading, whose stamp cannot be a time of day.
    // Such readings are neither shown, plotted nor logged, but counted
    // beside the last reading; the readings after them are read whole.
    void readingsThatCannotBeATimeOfDayAreLeftOutAndCounted()
    {
        auto* rejected = m_f->c<QLabel>(names::RejectedReadingsLabel);
        QVERIFY(rejected->isHidden());
        click(commanded());
        tickLogBoxWith(path("journal.csv"));
        pressRed();
        m_f->line->inject(readingOnWire(100, 1) + QByteArray::fromHex("96") + readingOnWire(101, 2)
                          + QByteArray::fromHex("96969690") + readingOnWire(102, 3) + readingOnWire(103, 4)
                          + readingOnWire(8640000, 5) + readingOnWire(8639999, 6));
        QTRY_COMPARE(lightLabel()->text(), QStringLiteral("6"));
        QCOMPARE(chart().points(), (Points{{100, 1}, {101, 2}, {103, 4}, {8639999, 6}}));
        QCOMPARE(m_f->session().rejectedReadings(), 2);
        QVERIFY(!rejected->isHidden());
        QCOMPARE(rejected->text(), QStringLiteral("2 mesures écartées"));
        QVERIFY(!rejected->toolTip().isEmpty());
        QVERIFY(page().closeLiveLog().ok());
        QCOMPARE(readAll(path("journal.csv")), QByteArray("Date;Light\r\n100;1\r\n101;2\r\n103;4\r\n8639999;6\r\n"));

        // A new connection starts the count again.
        click(m_f->c<QPushButton>(names::ConnectButton));
        QVERIFY(rejected->isHidden());
    }

    void failedWriteStopsTheLogButReadingsGoOn()
    {
#ifdef Q_OS_UNIX
        click(commanded());
        tickLogBoxWith(path("journal.csv"));
        QVERIFY(m_f->session().isLiveLogOpen());
        pressRed();
        {
            // The disk fills up behind the log's back.
            test::FileSizeLimit full(QFileInfo(path("journal.csv")).size() + 40);
            QVERIFY(full.isSet());
            for (quint32 sent = 0; sent < 300 && m_f->prompts.notices.isEmpty(); ++sent) {
                send(sent, 7);
                QTest::qWait(10);
            }
            QTRY_COMPARE_WITH_TIMEOUT(m_f->prompts.notices.size(), 1, 3000);
        }
        QVERIFY2(m_f->prompts.notices[0].contains(QStringLiteral("est arrêté"))
                     && m_f->prompts.notices[0].contains(QStringLiteral("restent affichées sur le graphique")),
                 qPrintable(m_f->prompts.notices[0]));
        QCOMPARE(m_f->prompts.warnings, QStringList());
        QVERIFY(!logBox()->isChecked());
        QVERIFY(!m_f->session().isLiveLogOpen());

        // Readings sent before the message may still be on their way: one
        // more, once shown, says they have all arrived (they come in order).
        send(4999, 8);
        QTRY_COMPARE(lightLabel()->text(), QStringLiteral("8"));
        const qsizetype before = chart().pointCount();
        QVERIFY(before > 0);
        QVERIFY(sendAndWait(5000, 9));
        QCOMPARE(chart().pointCount(), before + 1);
        QCOMPARE(m_f->prompts.notices.size(), 1);
#else
        QSKIP("file size limits are a POSIX facility");
#endif
    }

    void clearEmptiesTheChartOnly()
    {
        click(commanded());
        tickLogBoxWith(path("journal.csv"));
        pressRed();
        for (quint32 i = 0; i < 5; ++i)
            send(i, 10 * i);
        QTRY_COMPARE(chart().pointCount(), qsizetype(5));
        click(m_f->c<QPushButton>(names::ClearChartButton));
        QCOMPARE(chart().pointCount(), 0);
        QVERIFY(chart().points().empty());
        QCOMPARE(stampLabel()->text(), QStringLiteral("4"));
        QCOMPARE(lightLabel()->text(), QStringLiteral("40"));
        QVERIFY(m_f->session().isLiveLogOpen());
        QCOMPARE(m_f->session().mode(), SessionMode::CommandedAcquisition);
        QVERIFY(sendAndWait(9, 90));
        QCOMPARE(chart().points(), (Points{{9, 90}}));
        QVERIFY(page().closeLiveLog().ok());
        QCOMPARE(readAll(path("journal.csv")),
                 QByteArray("Date;Light\r\n0;0\r\n1;10\r\n2;20\r\n3;30\r\n4;40\r\n9;90\r\n"));
    }

    void chartKeepsArrivalOrderWhenStampsGoBack()
    {
        click(commanded());
        pressRed();
        // A second stream restarts its stamps: its line must not be woven into the first.
        const Points added = {{10, 1}, {20, 2}, {30, 3}, {5, 4}, {15, 5}, {15, 6}};
        for (const auto& [x, y] : added)
            send(quint32(x), quint32(y));
        QTRY_COMPARE(chart().pointCount(), qsizetype(added.size()));
        QCOMPARE(chart().points(), added);
        QCOMPARE(chart().segmentCount(), 2);
        chart().repaintNow();
        // Stamps 5 to 30, hundredths of a second, on the time axis.
        QCOMPARE(plot()->xAxis->range().lower, 0.05);
        QCOMPARE(plot()->xAxis->range().upper, 0.30);
        click(m_f->c<QPushButton>(names::ClearChartButton));
        QCOMPARE(chart().segmentCount(), 1);
        QCOMPARE(plot()->graphCount(), 1);
        QCOMPARE(plot()->graph(0)->objectName(), QString::fromLatin1(names::LightSeries));
        QCOMPARE(plot()->graph(0)->pen().color(), QColor(Qt::red));
    }

    // Repaints are paced, never one per reading: however quick the machine,
    // two repaints during a stream are at least 20 ms apart (50 a second is
    // as smooth as a user sees; a repaint per 10 ms reading would hold the
    // window for nothing). A slow machine only spaces them more.
    void chartRepaintsAtABoundedRate()
    {
        constexpr qint64 ShortestGapMs = 20;
        click(continuous());
        pressRed();
        // The repaints asked for so far (the window's first showing, the
        // press) run now, not among the gaps measured below.
        QTRY_VERIFY(!chart().repaintPending());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        QList<qint64> repaintTimes;
        connect(plot(), &QCustomPlot::afterReplot, this, [&] { repaintTimes << clock.elapsed(); });
        // One second of the continuous stream, one reading every 10 ms.
        for (quint32 i = 0; i < 100; ++i) {
            send(i, 1000 + i);
            QTest::qWait(10);
        }
        QTRY_COMPARE(chart().pointCount(), qsizetype(100));
        QTRY_VERIFY(!chart().repaintPending());
        // The chart kept up during the stream, not only at its end.
        QVERIFY2(repaintTimes.size() >= 2, qPrintable(QString::number(repaintTimes.size())));
        qint64 shortest = std::numeric_limits<qint64>::max();
        for (qsizetype k = 1; k < repaintTimes.size(); ++k)
            shortest = std::min(shortest, repaintTimes[k] - repaintTimes[k - 1]);
        QVERIFY2(shortest >= ShortestGapMs, qPrintable(QStringLiteral("%1 repaints in %2 ms, two of them %3 ms apart")
                                                           .arg(repaintTimes.size())
                                                           .arg(clock.elapsed())
                                                           .arg(shortest)));
        QCOMPARE(plot()->xAxis->range().upper, 0.99);  // stamp 99
    }
};

QTEST_MAIN(LiveAcquisitionTest)
#include "test_live_acquisition.moc"
