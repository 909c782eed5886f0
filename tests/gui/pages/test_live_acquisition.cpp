// The acquisition page against an in-memory serial line: the red button's
// commands, the readings shown, plotted and logged, the log box and the chart.

#include "gui/SharedState.h"
#include "gui/pages/ChartFeed.h"
#include "gui/pages/LiveAcquisition.h"
#include "support/PortMemory.h"
#include "core/session/ReplyDispatch.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/RedButton.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

Q_DECLARE_METATYPE(kavorn::SessionMode)

namespace {

QByteArray Reading(quint32 stamp, quint32 light)
{
    QByteArray bytes;
    for (quint32 v : {stamp, light}) {
        bytes.append(char((v >> 16) & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
        bytes.append(char(v & 0xFF));
    }
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The controls of the acquisition page, with their names and classes.
struct Page {
    Page()
    {
        auto make = [this](auto* control, const char* name) {
            control->setObjectName(QLatin1String(name));
            return control;
        };
        continuous = make(new QRadioButton(QStringLiteral("Acquisition en continu (100Hz)"), &form),
                          "RadioButton_AcquisitionEnContinu");
        commanded = make(new QRadioButton(QStringLiteral("Aquisition commandée"), &form),
                         "RadioButton_AcquisitionCommandee");
        logBox = make(new QCheckBox(QStringLiteral("dans un fichier"), &form),
                      "CheckBox_AcquisitionDans1Fichier");
        red = make(new RedButton(&form), "BoutonRouge");
        red->setGeometry(216, 15, 50, 50);
        red->hide();
        stamp = make(new QLabel(QStringLiteral("dddd"), &form), "Label_Datation");
        light = make(new QLabel(QStringLiteral("xxxxxx"), &form), "Label_ValeurBrute");
        chart = make(new QCustomPlot(&form), "Chart");
        chart->setGeometry(0, 107, 415, 305);
        clear = make(new QPushButton(QStringLiteral("Clear"), &form), "Button_ClearGraph");
        form.resize(420, 460);
    }
    QWidget form;
    QRadioButton* continuous;
    QRadioButton* commanded;
    QCheckBox* logBox;
    RedButton* red;
    QLabel* stamp;
    QLabel* light;
    QCustomPlot* chart;
    QPushButton* clear;
};

}  // namespace

class LiveAcquisitionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SharedState> state;
    std::shared_ptr<MemoryPortFactory> factory;
    std::shared_ptr<MemoryLine> line;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<Page> page;
    LiveAcquisition* acq = nullptr;
    QStringList errors;
    QStringList chosenFiles;  // what the save dialog answers, in turn ("" = cancel)

    QString path(const QString& name) const { return dir->filePath(name); }

    void pressRed() { QTest::mouseClick(page->red, Qt::LeftButton); }

    void tickLogBoxWith(const QString& file)
    {
        chosenFiles << file;
        QTest::mouseClick(page->logBox, Qt::LeftButton);
    }

    // What the instrument would send: the marker then the 6 bytes.
    void send(quint32 stamp, quint32 light) { line->inject(QByteArray("\x96\x96\x96", 3) + Reading(stamp, light)); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<SharedState>();
        factory = std::make_shared<MemoryPortFactory>();
        line = factory->line(QStringLiteral("COM1"));
        link = std::make_unique<SerialLink>(factory);
        link->setDevice(QStringLiteral("COM1"));
        link->setFraming(TextReplyFraming());
        link->OpenPort();
        page = std::make_unique<Page>();
        acq = new LiveAcquisition(page->form, *state, *link);
        errors.clear();
        chosenFiles.clear();
        acq->showError = [this](const QString&, const QString& text) { errors << text; };
        acq->chooseLogFile = [this] { return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst(); };
        link->OnPacket = [this](SerialLink* sender) {
            ReplyHandlers handlers;
            handlers.acquisition = [this](const QByteArray& p) { acq->HandleAcquisitionPacket(p); };
            DispatchReply(state->SessionMode, sender->CurrentPacket(), handlers);
        };
        page->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page->form));
    }

    void cleanup()
    {
        link->OnPacket = nullptr;
        link->ClosePort();
        page.reset();
        link.reset();
        line.reset();
        factory.reset();
        state.reset();
        dir.reset();
    }

    void redButtonSendsByKindAndMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<SessionMode>("before");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<SessionMode>("after");
        QTest::newRow("continu, 3 presses from idle")
            << "continu" << SessionMode::Idle << 3 << QByteArray("$Z\r\n$A\r\n$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("continu, 2 presses") << "continu" << SessionMode::Idle << 2 << QByteArray("$Z\r\n$A\r\n")
                                            << SessionMode::CommandedAcquisition;
        QTest::newRow("commandée, 2 presses") << "commandee" << SessionMode::Idle << 2 << QByteArray("$A\r\n$A\r\n")
                                              << SessionMode::CommandedAcquisition;
        QTest::newRow("continu after a commanded press")
            << "continu" << SessionMode::CommandedAcquisition << 1 << QByteArray("$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("continu while a configuration is awaited")
            << "continu" << SessionMode::Configuration << 1 << QByteArray("$Z\r\n") << SessionMode::ContinuousAcquisition;
        QTest::newRow("commandée while the stream runs")
            << "commandee" << SessionMode::ContinuousAcquisition << 1 << QByteArray("$A\r\n") << SessionMode::CommandedAcquisition;
        QTest::newRow("no kind chosen") << "" << SessionMode::Configuration << 2 << QByteArray() << SessionMode::Configuration;
    }

    void redButtonSendsByKindAndMode()
    {
        QFETCH(QString, kind);
        QFETCH(SessionMode, before);
        QFETCH(int, presses);
        QFETCH(QByteArray, sent);
        QFETCH(SessionMode, after);

        if (kind == "continu")
            QTest::mouseClick(page->continuous, Qt::LeftButton);
        else if (kind == "commandee")
            QTest::mouseClick(page->commanded, Qt::LeftButton);
        QCOMPARE(page->red->isVisible(), !kind.isEmpty());
        page->red->show();  // pressable in every row

        state->SessionMode = before;
        // When each command leaves, the mode and the framing are already set.
        QList<QPair<SessionMode, Framing>> atSend;
        line->setResponder([&](const QByteArray&) {
            atSend.append({state->SessionMode, link->framing()});
            return QByteArray();
        });
        for (int i = 0; i < presses; ++i)
            pressRed();
        QCOMPARE(line->takeWritten(), sent);
        QCOMPARE(state->SessionMode, after);
        QCOMPARE(atSend.size(), int(sent.count('$')));
        for (const auto& [mode, framing] : atSend) {
            QVERIFY(mode == SessionMode::CommandedAcquisition || mode == SessionMode::ContinuousAcquisition);
            QCOMPARE(framing, AcquisitionFraming());
        }
        if (!sent.isEmpty())
            QCOMPARE(atSend.last().first, after);
    }

    void pressWithThePortClosedStillSetsModeAndFraming()
    {
        link->ClosePort();
        QTest::mouseClick(page->continuous, Qt::LeftButton);
        pressRed();
        QCOMPARE(state->SessionMode, SessionMode::ContinuousAcquisition);
        QCOMPARE(link->framing(), AcquisitionFraming());
        QVERIFY(line->written().isEmpty());
    }

    void readingsAreShownPlottedAndLogged_data()
    {
        QTest::addColumn<quint32>("stamp");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<QString>("stampText");
        QTest::addColumn<QString>("lightText");
        QTest::newRow("00 00 01 00 01 00") << 1u << 256u << "1" << "256";
        QTest::newRow("FF FF FF FF FF FF") << 16777215u << 16777215u << "16777215" << "16777215";
        QTest::newRow("zeros") << 0u << 0u << "0" << "0";
    }

    void readingsAreShownPlottedAndLogged()
    {
        QFETCH(quint32, stamp);
        QFETCH(quint32, light);
        QFETCH(QString, stampText);
        QFETCH(QString, lightText);

        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("journal.csv"));
        QVERIFY(state->LiveLogOpen);
        pressRed();
        send(stamp, light);
        QTRY_COMPARE(page->stamp->text(), stampText);
        QCOMPARE(page->light->text(), lightText);
        const auto points = acq->chartFeed().points();
        QCOMPARE(points.size(), size_t(1));
        QCOMPARE(points[0], std::make_pair(double(stamp), double(light)));
        // The vertical extent stays fixed whatever the value.
        acq->chartFeed().repaintNow();
        QCOMPARE(page->chart->yAxis->range().lower, 0.0);
        QCOMPARE(page->chart->yAxis->range().upper, 262144.0);

        QTest::mouseClick(page->logBox, Qt::LeftButton);  // untick: closes the log
        QVERIFY(!state->LiveLogOpen);
        QVERIFY(state->LiveLogFileName.isEmpty());
        QCOMPARE(ReadAll(path("journal.csv")),
                 "Date;Light\r\n" + stampText.toLatin1() + ";" + lightText.toLatin1() + "\r\n");
        QVERIFY(errors.isEmpty());
    }

    void packetsOfAnyOtherSizeAreIgnored()
    {
        acq->HandleAcquisitionPacket(QByteArray("\x01\x02\x03\x04\x05", 5));
        acq->HandleAcquisitionPacket(QByteArray(7, '\x01'));
        QCOMPARE(page->stamp->text(), QStringLiteral("dddd"));
        QCOMPARE(acq->chartFeed().pointCount(), 0);
    }

    void logAppendsToAnExistingFileWithANewHeader()
    {
        {
            QFile old(path("ancien.csv"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("Date;Light\r\n5;6\r\n");
        }
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("ancien.csv"));
        acq->HandleAcquisitionPacket(Reading(7, 8));
        QCOMPARE(acq->closeLiveLog(), QString());
        QVERIFY(!page->logBox->isChecked());
        QCOMPARE(ReadAll(path("ancien.csv")), QByteArray("Date;Light\r\n5;6\r\nDate;Light\r\n7;8\r\n"));
    }

    void logLinesReachTheDiskWithinASecondOrSo()
    {
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("direct.csv"));
        acq->HandleAcquisitionPacket(Reading(42, 43));
        // The log stays open; the periodic flush puts the line on the disk.
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(path("direct.csv")), QByteArray("Date;Light\r\n42;43\r\n"), 3000);
        QVERIFY(state->LiveLogOpen);
    }

    void cancelledDialogLeavesTheBoxUntickedAndNoLog()
    {
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        // A file was chosen and closed before; the next dialog is cancelled.
        tickLogBoxWith(path("avant.csv"));
        QTest::mouseClick(page->logBox, Qt::LeftButton);
        tickLogBoxWith(QString());
        QVERIFY(!page->logBox->isChecked());
        QVERIFY(!state->LiveLogOpen);
        QVERIFY(state->LiveLogFileName.isEmpty());
        QVERIFY(!state->LiveLogFile.isOpen());
        acq->HandleAcquisitionPacket(Reading(1, 2));
        QCOMPARE(ReadAll(path("avant.csv")), QByteArray("Date;Light\r\n"));
        QVERIFY(errors.isEmpty());
    }

    void failedOpeningUnticksTheBoxAndSaysWhy()
    {
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("pas/de/dossier/journal.csv"));
        QVERIFY(!page->logBox->isChecked());
        QVERIFY(!state->LiveLogOpen);
        QVERIFY(state->LiveLogFileName.isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("Impossible d'ouvrir")), qPrintable(errors[0]));
    }

    void continuousKindClosesTheLogAndCommandedKindReenablesTheBox()
    {
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("journal.csv"));
        acq->HandleAcquisitionPacket(Reading(1, 256));
        QTest::mouseClick(page->continuous, Qt::LeftButton);
        QVERIFY(!page->logBox->isChecked());
        QVERIFY(!page->logBox->isEnabled());
        QVERIFY(!state->LiveLogOpen);
        QVERIFY(state->LiveLogFileName.isEmpty());
        QVERIFY(!state->LiveLogFile.isOpen());
        QCOMPARE(ReadAll(path("journal.csv")), QByteArray("Date;Light\r\n1;256\r\n"));

        QTest::mouseClick(page->commanded, Qt::LeftButton);
        QVERIFY(page->logBox->isEnabled());
        QVERIFY(!page->logBox->isChecked());
        QVERIFY(page->red->isVisible());
    }

    void failedWriteStopsTheLogButReadingsGoOn()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("journal.csv"));
        // The disk fills up behind the log's back.
        state->LiveLogFile.close();
        state->LiveLogFile.setFileName(QStringLiteral("/dev/full"));
        QVERIFY(state->LiveLogFile.open(QIODevice::WriteOnly | QIODevice::Append));

        quint32 sent = 0;
        for (; sent < 300; ++sent) {
            acq->HandleAcquisitionPacket(Reading(sent, 7));
            QTest::qWait(10);
            if (!errors.isEmpty())
                break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 3000);
        QVERIFY2(errors[0].contains(QStringLiteral("est arrêté")), qPrintable(errors[0]));
        QVERIFY(!page->logBox->isChecked());
        QVERIFY(!state->LiveLogOpen);
        QVERIFY(!state->LiveLogFile.isOpen());

        const qsizetype before = acq->chartFeed().pointCount();
        acq->HandleAcquisitionPacket(Reading(5000, 9));
        QCOMPARE(acq->chartFeed().pointCount(), before + 1);
        QCOMPARE(page->light->text(), QStringLiteral("9"));
        QCOMPARE(errors.size(), 1);
    }

    void clearEmptiesTheChartOnly()
    {
        QTest::mouseClick(page->commanded, Qt::LeftButton);
        tickLogBoxWith(path("journal.csv"));
        state->SessionMode = SessionMode::CommandedAcquisition;
        for (quint32 i = 0; i < 5; ++i)
            acq->HandleAcquisitionPacket(Reading(i, 10 * i));
        QTest::mouseClick(page->clear, Qt::LeftButton);
        QCOMPARE(acq->chartFeed().pointCount(), 0);
        QVERIFY(acq->chartFeed().points().empty());
        QCOMPARE(page->stamp->text(), QStringLiteral("4"));
        QCOMPARE(page->light->text(), QStringLiteral("40"));
        QVERIFY(state->LiveLogOpen);
        QCOMPARE(state->SessionMode, SessionMode::CommandedAcquisition);
        acq->HandleAcquisitionPacket(Reading(9, 90));
        QCOMPARE(acq->chartFeed().points(), (std::vector<std::pair<double, double>>{{9, 90}}));
    }

    void chartKeepsArrivalOrderWhenStampsGoBack()
    {
        // A second stream restarts its stamps: its line must not be woven into the first.
        const std::vector<std::pair<double, double>> added = {{10, 1}, {20, 2}, {30, 3}, {5, 4}, {15, 5}, {15, 6}};
        for (const auto& [x, y] : added)
            acq->HandleAcquisitionPacket(Reading(quint32(x), quint32(y)));
        QCOMPARE(acq->chartFeed().points(), added);
        QCOMPARE(acq->chartFeed().segmentCount(), 2);
        acq->chartFeed().repaintNow();
        QCOMPARE(page->chart->xAxis->range().lower, 5.0);
        QCOMPARE(page->chart->xAxis->range().upper, 30.0);
        acq->clearChart();
        QCOMPARE(acq->chartFeed().segmentCount(), 1);
        QCOMPARE(page->chart->graphCount(), 1);
        QCOMPARE(page->chart->graph(0)->objectName(), QStringLiteral("LineSeries_Light"));
        QCOMPARE(page->chart->graph(0)->pen().color(), QColor(Qt::red));
    }

    void chartRepaintsAtABoundedRate()
    {
        int replots = 0;
        connect(page->chart, &QCustomPlot::afterReplot, this, [&] { ++replots; });
        // One second of the continuous stream, one reading every 10 ms.
        QElapsedTimer clock;
        clock.start();
        for (quint32 i = 0; i < 100; ++i) {
            acq->HandleAcquisitionPacket(Reading(i, 1000 + i));
            QTest::qWait(10);
        }
        QTRY_VERIFY(!acq->chartFeed().repaintPending());
        const double seconds = clock.elapsed() / 1000.0;
        QVERIFY2(replots >= 1, "the chart was never repainted");
        QVERIFY2(replots <= int(seconds * 1000 / ChartFeed::MinRepaintIntervalMs) + 2,
                 qPrintable(QStringLiteral("%1 repaints in %2 s").arg(replots).arg(seconds)));
        QCOMPARE(page->chart->xAxis->range().upper, 99.0);
    }
};

QTEST_MAIN(LiveAcquisitionTest)
#include "test_live_acquisition.moc"
