// The conversion group of the real main window's memory page: its states,
// its messages, the viewer's file, a large CSV checked line by line against
// lines built here from the file's layout, and a conversion stopped when the
// window goes away.

#include "support/RawFixture.h"
#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif
#include "support/WindowFixture.h"

#include "gui/ObjectNames.h"
#include "gui/pages/ConversionGroup.h"
#include "gui/pages/MemoryPage.h"
#include "gui/viewer/ViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kavorn;
using namespace kavorn::test;

namespace {

const QString NoFile = QStringLiteral("Aucun nom de fichier");
const QString Idle = QStringLiteral("Aucune conversion en cours");
const QString Converting = QStringLiteral("Conversion en cours...");

// The main window, not connected: the conversion needs no instrument.
struct Fixture {
    WindowFixture w;
    ConversionGroup& group = w.window->memoryPage().conversion();
    QPushButton* choose = w.c<QPushButton>(names::ConversionFileButton);
    QLabel* name = w.c<QLabel>(names::ConversionFileLabel);
    QPushButton* convert = w.c<QPushButton>(names::ConversionButton);
    QLabel* status = w.c<QLabel>(names::ConversionStatusLabel);
    QPushButton* view = w.c<QPushButton>(names::ViewButton);
    QTimer* timer = w.c<QTimer>(names::ConversionTimer);
    // The CSV files handed to the viewer, in order.
    QSignalSpy csvWritten{&group, &ConversionGroup::csvWritten};

    const QStringList& messages() const { return w.prompts.warnings; }

    // Answers the next file dialog with `path` (empty: cancelled) and opens it.
    void chooseFile(const QString& path)
    {
        w.prompts.files << path;
        choose->click();
    }

    QStringList handedToViewer() const
    {
        QStringList paths;
        for (const QList<QVariant>& args : csvWritten)
            paths << args.at(0).toString();
        return paths;
    }

    // Clicks "Conversion" and waits for the end of the work.
    bool runConversion()
    {
        QSignalSpy finished(&group, &ConversionGroup::conversionFinished);
        convert->click();
        return finished.wait(30000);
    }

    // Label, button, status and timer, as in the group's state table.
    void expectState(const QString& label, bool convertEnabled, const QString& statusText, bool timerOn, int line)
    {
        const QByteArray where = "state checked at line " + QByteArray::number(line);
        QVERIFY2(name->text() == label, where + ": label " + name->text().toUtf8());
        QVERIFY2(convert->isEnabled() == convertEnabled, where);
        QVERIFY2(status->text() == statusText, where + ": status " + status->text().toUtf8());
        QVERIFY2(timer->isActive() == timerOn, where);
    }
};

// Runs `seen` before every event the application's thread delivers, until stopped.
class EventWatcher : public QObject {
public:
    explicit EventWatcher(std::function<void()> seen) : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventWatcher() override { stop(); }
    void stop() { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

#define EXPECT_STATE(f, label, enabled, status, timer)            \
    do {                                                          \
        (f).expectState(label, enabled, status, timer, __LINE__); \
        if (QTest::currentTestFailed())                           \
            return;                                               \
    } while (false)

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class TestConversionPanel : public QObject {
    Q_OBJECT

private slots:
    void followsTheStateTableThroughAConversion()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("vol.1.dat"));
        write(raw, record(1, 2) + header() + record(15000, 500));
        Fixture f;
        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(!f.view->isEnabled());
        QVERIFY(f.choose->isEnabled());

        // Cancelling the dialog before any choice changes nothing.
        f.chooseFile(QString());
        EXPECT_STATE(f, NoFile, false, Idle, false);

        f.chooseFile(raw);
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);

        QSignalSpy finished(&f.group, &ConversionGroup::conversionFinished);
        f.convert->click();
        // Started, waiting for the tick: nothing is converted yet.
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Converting, true);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("vol.csv"))));
        QVERIFY(finished.wait(30000));

        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(f.view->isEnabled());
        QVERIFY(f.choose->isEnabled());
        QVERIFY(!f.group.isConverting());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY2(f.w.prompts.messages().isEmpty(), qPrintable(f.w.prompts.messages().join('\n')));
        const QString csv = dir.filePath(QStringLiteral("vol.csv"));
        QCOMPARE(f.handedToViewer(), QStringList{csv});
        QCOMPARE(f.w.window->viewer().convertedFileName(), csv);
        QCOMPARE(readAll(csv), "0000001;0000002\r\n" + defaultHeaderLines() + "0015000;0000500\r\n");

        // A second conversion needs a new choice; converting again replaces the CSV.
        f.convert->click();
        QVERIFY(!f.timer->isActive());
        write(raw, record(3, 4));
        f.chooseFile(raw);
        QVERIFY(f.runConversion());
        QCOMPARE(readAll(csv), QByteArray("0000003;0000004\r\n"));
        QCOMPARE(f.handedToViewer(), (QStringList{csv, csv}));
    }

    void failedChoiceKeepsThePreviousOne()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("a.dat"));
        write(raw, record(5, 6));
        Fixture f;

        f.chooseFile(dir.filePath(QStringLiteral("absent.dat")));
        EXPECT_STATE(f, NoFile, false, Idle, false);
        QCOMPARE(f.messages().size(), 1);
        QVERIFY2(f.messages()[0].contains(QStringLiteral("absent.dat")), qPrintable(f.messages()[0]));

        f.chooseFile(raw);
        f.chooseFile(dir.path());  // a folder is no raw file
        QCOMPARE(f.messages().size(), 2);
        QVERIFY2(f.messages()[1].contains(QStringLiteral("reste sélectionné")), qPrintable(f.messages()[1]));
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);
        // Always the conversion's own dialog, which keeps its folder.
        QCOMPARE(f.w.prompts.fileDialogs.last().key, QStringLiteral("conversion"));

        QVERIFY(f.runConversion());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("a.csv"))), QByteArray("0000005;0000006\r\n"));
        QCOMPARE(f.messages().size(), 2);
    }

    void damagedRawFileKeepsCsvAndTellsWhere()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("cut.dat"));
        write(raw, header() + record(9, 9) + QByteArray("\x00\x01", 2));
        Fixture f;
        f.chooseFile(raw);
        QVERIFY(f.runConversion());

        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(f.view->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(f.messages().size(), 1);
        QVERIFY2(f.messages()[0].contains(QStringLiteral("cut.dat")), qPrintable(f.messages()[0]));
        QVERIFY2(f.messages()[0].contains(QStringLiteral("l'octet 48 ")), qPrintable(f.messages()[0]));
        const QString csv = dir.filePath(QStringLiteral("cut.csv"));
        QCOMPARE(readAll(csv), defaultHeaderLines() + "0000009;0000009\r\n");
        // Every complete line was written: the viewer can show them.
        QCOMPARE(f.handedToViewer(), QStringList{csv});
        QCOMPARE(f.w.window->viewer().convertedFileName(), csv);
    }

#ifdef Q_OS_UNIX
    // A disk that fills up: no shorter CSV called a success, the reason in
    // French with the file named, and the choice kept to try again.
    void fullDiskLeavesNoCsvAndSaysWhyInFrench()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("nuit.dat"));
        QByteArray records = header();
        for (quint32 i = 0; i < 2000; ++i)
            records += record(15000 + i, i);
        write(raw, records);
        Fixture f;
        f.chooseFile(raw);
        {
            FileSizeLimit full(4096);
            QVERIFY(full.isSet());
            QVERIFY(f.runConversion());
        }
        const QString csv = dir.filePath(QStringLiteral("nuit.csv"));
        QVERIFY(!QFile::exists(csv));
        QVERIFY(f.handedToViewer().isEmpty());
        QVERIFY(!f.view->isEnabled());
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);
        QCOMPARE(f.messages().size(), 1);
        const QString told = f.messages()[0];
        QVERIFY2(told.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(csv))), qPrintable(told));
        // The CSV goes out in large blocks: the write after the one cut short says why.
        QVERIFY2(told.contains(QStringLiteral("dépasse la taille permise"))
                     || told.contains(QStringLiteral("disque plein ?")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("File too large")), qPrintable(told));
    }
#endif

    void refusesToConvertARawFileOverItself()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("data.csv"));
        const QByteArray bytes = header() + record(1, 1);
        write(raw, bytes);
        Fixture f;
        f.chooseFile(raw);
        QVERIFY(f.runConversion());

        QCOMPARE(readAll(raw), bytes);
        QCOMPARE(f.messages().size(), 1);
        QVERIFY2(f.messages()[0].contains(QStringLiteral("refusée")), qPrintable(f.messages()[0]));
        QVERIFY(f.handedToViewer().isEmpty());
        QVERIFY(f.w.window->viewer().convertedFileName().isEmpty());
        QVERIFY(!f.view->isEnabled());
        QVERIFY(f.choose->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // The choice stays, nothing runs again by itself.
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);
        QTest::qWait(1200);
        QCOMPARE(f.messages().size(), 1);
    }

    void viewButtonShowsTheConvertedFile()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("nuit.dat"));
        write(raw, header() + record(15000, 500) + record(15001, 501)
                       + header("010203", "040506", "070809101", "121314151") + record(1, 1));
        Fixture f;
        QVERIFY(!f.view->isEnabled());

        f.chooseFile(raw);
        QCOMPARE(f.name->text(), QDir::toNativeSeparators(raw));
        QVERIFY(f.runConversion());
        QVERIFY2(f.w.prompts.messages().isEmpty(), qPrintable(f.w.prompts.messages().join('\n')));
        QCOMPARE(f.status->text(), Idle);

        ViewerWindow& viewer = f.w.window->viewer();
        QCOMPARE(viewer.convertedFileName(), dir.filePath(QStringLiteral("nuit.csv")));
        QVERIFY(!viewer.isVisible());
        QVERIFY(f.view->isEnabled());
        f.view->click();
        QVERIFY(viewer.isVisible());
        QCOMPARE(control<QComboBox>(viewer, names::SequenceBox)->count(), 2);
        QCOMPARE(control<QLabel>(viewer, names::SequenceTimeLabel)->text(), QStringLiteral("Time : 12:34:56"));
        QCOMPARE(control<QLabel>(viewer, names::SequenceSizeLabel)->text(), QStringLiteral("Data : 2 measures"));
        viewer.hide();
    }

    void largeFileConvertsLineByLineWhileTheWindowAnswers()
    {
        // Large enough for several blocks, with headers across block edges,
        // and the CSV expected from the layout: seven digits a field, four
        // lines a header.
        QByteArray bytes = record(8639999, 0);
        QByteArray expected = "8639999;0000000\r\n";
        const QByteArray otherHeaderLines = defaultHeaderLines().mid(defaultHeaderLines().indexOf('\n') + 1);
        for (int s = 0; s < 7; ++s) {
            const QByteArray time = QByteArray::number(100000 + s * 1111);
            bytes += header(time.constData());
            expected +=
                "Time : " + time.left(2) + ':' + time.mid(2, 2) + ':' + time.mid(4, 2) + "\r\n" + otherHeaderLines;
            for (int m = 0; m < 60001; ++m) {
                const quint32 stamp = quint32(s * 100000 + m);
                const quint32 light = quint32((m * 2654435761u) & 0xFFFFFF);
                bytes += record(stamp, light);
                expected += QByteArray::number(stamp).rightJustified(7, '0') + ';'
                            + QByteArray::number(light).rightJustified(7, '0') + "\r\n";
            }
        }
        bytes += header().left(17);  // and a damaged end

        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("campagne.dat"));
        write(raw, bytes);
        Fixture f;
        f.chooseFile(raw);

        // While the worker converts, the window keeps answering: the status
        // shows how far it has gone, and no new choice can be made. The
        // status is read before every event the window's thread handles, so
        // no text shown is missed however quickly the work goes.
        QStringList statuses;
        bool choiceOpenWhileConverting = false;
        EventWatcher watcher([&statuses, &choiceOpenWhileConverting, status = f.status, group = &f.group,
                              choose = f.choose, view = f.view] {
            if (statuses.isEmpty() || statuses.last() != status->text())
                statuses << status->text();
            if (group->isConverting() && (choose->isEnabled() || view->isEnabled()))
                choiceOpenWhileConverting = true;
        });
        QVERIFY(f.runConversion());
        watcher.stop();
        QVERIFY(!choiceOpenWhileConverting);

        static const QRegularExpression progress(QStringLiteral("^Conversion en cours\\.\\.\\. (\\d+) %$"));
        int lastPercent = -1;
        for (const QString& s : statuses) {
            const QRegularExpressionMatch m = progress.match(s);
            if (!m.hasMatch()) {
                QVERIFY2(s == Converting || s == Idle, qPrintable(s));
                continue;
            }
            const int percent = m.captured(1).toInt();
            QVERIFY2(percent >= lastPercent && percent <= 100, qPrintable(statuses.join(" | ")));
            lastPercent = percent;
        }
        // The whole file was read before the work ended.
        QVERIFY2(lastPercent == 100, qPrintable("progress shown: " + statuses.join(" | ")));
        QCOMPARE(f.status->text(), Idle);

        const QByteArray written = readAll(dir.filePath(QStringLiteral("campagne.csv")));
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
        // The damaged end is told, and what came before it is the viewer's.
        QCOMPARE(f.messages().size(), 1);
        QVERIFY2(f.messages()[0].contains(QStringLiteral("en-tête")), qPrintable(f.messages()[0]));
        QCOMPARE(f.w.window->viewer().convertedFileName(), dir.filePath(QStringLiteral("campagne.csv")));
    }

    // The window closes while the worker converts: the work stops and the
    // half-written CSV is removed. The CSV is a named pipe the test reads
    // slowly, so the worker is surely in the middle of its work.
    void windowGoingAwayStopsTheConversion()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs a named pipe");
#else
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("long.dat"));
        QByteArray bytes = header();
        for (quint32 i = 0; i < 200000; ++i)
            bytes += record(i, i);
        write(raw, bytes);
        const QString csv = dir.filePath(QStringLiteral("long.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(csv).constData(), 0600), 0);
        // Held open by the test, so the worker's open does not wait for a reader.
        const int pipe = ::open(QFile::encodeName(csv).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(pipe >= 0);

        auto f = std::make_unique<Fixture>();
        f->chooseFile(raw);
        f->convert->click();
        QVERIFY(QMetaObject::invokeMethod(f->timer, "timeout", Qt::DirectConnection));
        QVERIFY(f->group.isConverting());
        // The first lines arrive; the worker then fills the pipe and waits.
        char buffer[4096];
        QVERIFY(QTest::qWaitFor([&] { return ::read(pipe, buffer, sizeof buffer) > 0; }, 10000));
        QVERIFY(f->group.isConverting());

        // The window goes away; the pipe is drained meanwhile so the worker
        // can reach its next block and see the request to stop.
        std::atomic<bool> gone{false};
        std::thread drain([&] {
            while (!gone) {
                if (::read(pipe, buffer, sizeof buffer) <= 0)
                    QThread::msleep(1);
            }
        });
        f.reset();
        gone = true;
        drain.join();
        ::close(pipe);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(readAll(raw), bytes);
        QVERIFY(QApplication::overrideCursor() == nullptr);
#endif
    }
};

QTEST_MAIN(TestConversionPanel)
#include "test_conversion_panel.moc"
