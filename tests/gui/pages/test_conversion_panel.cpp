// The conversion group of the memory page: its states, its messages, and a
// CSV identical to the one the command-line converter writes.

#include "support/RawFixture.h"

#include "gui/MainWindow.h"
#include "gui/pages/ConversionPanel.h"
#include "gui/viewer/ViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace kavorn;
using namespace kavorn::test;

namespace {

// The controls of the group, with the names and starting states the main
// window gives them.
struct Fixture {
    QWidget form;
    QPushButton* choose = new QPushButton(QStringLiteral("Fichier données brutes"), &form);
    QLabel* name = new QLabel(QStringLiteral("Aucun nom de fichier"), &form);
    QPushButton* convert = new QPushButton(QStringLiteral("Conversion"), &form);
    QLabel* status = new QLabel(QStringLiteral("Aucune conversion en cours"), &form);
    QPushButton* view = new QPushButton(QStringLiteral("Visualiser"), &form);
    QTimer* timer = new QTimer(&form);
    std::unique_ptr<ConversionPanel> panel;

    QString chosen;  // what the "dialog" answers
    QStringList messages;
    QStringList handedToViewer;

    Fixture()
    {
        choose->setObjectName(QStringLiteral("Button_FichierConversion"));
        name->setObjectName(QStringLiteral("Label_NomFichierConversion"));
        convert->setObjectName(QStringLiteral("Button_Conversion"));
        status->setObjectName(QStringLiteral("Label_ResteConversion"));
        view->setObjectName(QStringLiteral("Button_Visualiser"));
        timer->setObjectName(QStringLiteral("Timer_Conversion"));
        timer->setInterval(1000);
        timer->setSingleShot(true);
        convert->setEnabled(false);
        view->setEnabled(false);
        panel = std::make_unique<ConversionPanel>(
            &form, [this](const QString& path) { handedToViewer << path; });
        panel->ChooseFile = [this] { return chosen; };
        panel->ShowMessage = [this](const QString&, const QString& text) { messages << text; };
    }

    void choose_(const QString& path)
    {
        chosen = path;
        choose->click();
    }

    // Clicks "Conversion" and waits for the end of the work.
    bool runConversion()
    {
        QSignalSpy finished(panel.get(), &ConversionPanel::ConversionFinished);
        convert->click();
        return finished.wait(30000);
    }

    // Label, button, status and timer, as in the group's state table.
    void expectState(const QString& label, bool convertEnabled, const QString& statusText,
                     bool timerOn, int line)
    {
        const QByteArray where = "state checked at line " + QByteArray::number(line);
        QVERIFY2(name->text() == label, where + ": label " + name->text().toUtf8());
        QVERIFY2(convert->isEnabled() == convertEnabled, where);
        QVERIFY2(status->text() == statusText, where + ": status " + status->text().toUtf8());
        QVERIFY2(timer->isActive() == timerOn, where);
    }
};

#define EXPECT_STATE(f, label, enabled, status, timer) \
    do { \
        (f).expectState(label, enabled, status, timer, __LINE__); \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

const QString NoFile = QStringLiteral("Aucun nom de fichier");
const QString Idle = QStringLiteral("Aucune conversion en cours");
const QString Converting = QStringLiteral("Conversion en cours...");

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
        write(raw, Record(1, 2) + Header() + Record(15000, 500));
        Fixture f;
        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(!f.view->isEnabled());
        QVERIFY(f.choose->isEnabled());

        // Cancelling the dialog before any choice changes nothing.
        f.choose_(QString());
        EXPECT_STATE(f, NoFile, false, Idle, false);

        f.choose_(raw);
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);

        QSignalSpy finished(f.panel.get(), &ConversionPanel::ConversionFinished);
        f.convert->click();
        // Started, waiting for the tick: nothing is converted yet.
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Converting, true);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("vol.csv"))));
        QVERIFY(finished.wait(30000));

        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(f.view->isEnabled());
        QVERIFY(f.choose->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
        QCOMPARE(f.handedToViewer, QStringList{dir.filePath(QStringLiteral("vol.csv"))});
        QCOMPARE(readAll(dir.filePath(QStringLiteral("vol.csv"))),
                 "0000001;0000002\r\n" + DefaultHeaderLines() + "0015000;0000500\r\n");

        // A second conversion needs a new choice; converting again replaces the CSV.
        f.convert->click();
        QVERIFY(!f.timer->isActive());
        write(raw, Record(3, 4));
        f.choose_(raw);
        QVERIFY(f.runConversion());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("vol.csv"))), QByteArray("0000003;0000004\r\n"));
        QCOMPARE(f.handedToViewer.size(), 2);
    }

    void failedChoiceKeepsThePreviousOne()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("a.dat"));
        write(raw, Record(5, 6));
        Fixture f;

        f.choose_(dir.filePath(QStringLiteral("absent.dat")));
        EXPECT_STATE(f, NoFile, false, Idle, false);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].contains(QStringLiteral("absent.dat")));

        f.choose_(raw);
        f.choose_(dir.path());  // a folder is no raw file
        QCOMPARE(f.messages.size(), 2);
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);

        QVERIFY(f.runConversion());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("a.csv"))), QByteArray("0000005;0000006\r\n"));
        QCOMPARE(f.messages.size(), 2);
    }

    void damagedRawFileKeepsCsvAndTellsWhere()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("cut.dat"));
        write(raw, Header() + Record(9, 9) + QByteArray("\x00\x01", 2));
        Fixture f;
        f.choose_(raw);
        QVERIFY(f.runConversion());

        EXPECT_STATE(f, NoFile, false, Idle, false);
        QVERIFY(f.view->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].contains(QStringLiteral("cut.dat")), qPrintable(f.messages[0]));
        QVERIFY2(f.messages[0].contains(QStringLiteral("l'octet 48 ")), qPrintable(f.messages[0]));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("cut.csv"))),
                 DefaultHeaderLines() + "0000009;0000009\r\n");
        QCOMPARE(f.handedToViewer.size(), 1);
    }

    void refusesToConvertARawFileOverItself()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("data.csv"));
        const QByteArray bytes = Header() + Record(1, 1);
        write(raw, bytes);
        Fixture f;
        f.choose_(raw);
        QVERIFY(f.runConversion());

        QCOMPARE(readAll(raw), bytes);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].contains(QStringLiteral("refusée")));
        QVERIFY(f.handedToViewer.isEmpty());
        QVERIFY(!f.view->isEnabled());
        // The choice stays, nothing runs again by itself.
        EXPECT_STATE(f, QDir::toNativeSeparators(raw), true, Idle, false);
        QTest::qWait(1200);
        QCOMPARE(f.messages.size(), 1);
    }

    void inTheMainWindowHandsTheCsvToTheViewer()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("nuit.dat"));
        write(raw, Header() + Record(15000, 500) + Record(15001, 501)
                       + Header("010203", "040506", "070809101", "121314151") + Record(1, 1));
        MainWindow form;
        ConversionPanel& panel = form.conversion();
        QStringList messages;
        panel.ChooseFile = [&] { return raw; };
        panel.ShowMessage = [&](const QString&, const QString& text) { messages << text; };
        auto* view = form.control<QPushButton>("Button_Visualiser");
        QVERIFY(!view->isEnabled());

        form.control<QPushButton>("Button_FichierConversion")->click();
        QCOMPARE(form.control<QLabel>("Label_NomFichierConversion")->text(), QDir::toNativeSeparators(raw));
        QSignalSpy finished(&panel, &ConversionPanel::ConversionFinished);
        form.control<QPushButton>("Button_Conversion")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(form.control<QLabel>("Label_ResteConversion")->text(), Idle);

        ViewerWindow& visu = form.Form_Visu();
        QCOMPARE(visu.ConvertedFileName, dir.filePath(QStringLiteral("nuit.csv")));
        QVERIFY(view->isEnabled());
        view->click();
        QCOMPARE(visu.ComboBox_Sequence->count(), 2);
        QCOMPARE(visu.Label_Time->text(), QStringLiteral("Time : 12:34:56"));
        QCOMPARE(visu.Label_Size->text(), QStringLiteral("Data : 2 measures"));
        visu.hide();
    }

    void writesTheSameBytesAsTheCommandLine()
    {
        const QString convert = qEnvironmentVariable("KAVORN_CONVERT");
        if (convert.isEmpty())
            QSKIP("KAVORN_CONVERT is not set: run through ctest");

        // Large enough for several blocks, with headers across block edges.
        QByteArray bytes = Record(8639999, 0);
        for (int s = 0; s < 7; ++s) {
            bytes += Header(QByteArray::number(100000 + s * 1111).constData());
            for (int m = 0; m < 60001; ++m)
                bytes += Record(quint32(s * 100000 + m), quint32((m * 2654435761u) & 0xFFFFFF));
        }
        bytes += Header().left(17);  // and a damaged end

        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("campagne.dat"));
        write(raw, bytes);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cli")));

        QProcess p;
        p.start(convert, {QStringLiteral("--output-dir"), dir.filePath(QStringLiteral("cli")), raw});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);  // the damaged end

        Fixture f;
        f.choose_(raw);
        QVERIFY(f.runConversion());
        const QByteArray fromWindow = readAll(dir.filePath(QStringLiteral("campagne.csv")));
        const QByteArray fromCommandLine = readAll(dir.filePath(QStringLiteral("cli/campagne.csv")));
        QCOMPARE(fromWindow.size(), fromCommandLine.size());
        QVERIFY(fromWindow == fromCommandLine);
        QCOMPARE(fromWindow.count("\r\n"), 1 + 7 * (4 + 60001));
    }
};

QTEST_MAIN(TestConversionPanel)
#include "test_conversion_panel.moc"
