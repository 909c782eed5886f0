// "kavorn FICHIER.csv": the files named on the command line, and the viewer
// opened on one of them over the main window, or the reason it cannot be read.

#include "gui/OpenedRecording.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/RecordedEclipse.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

// Covers the path from the command line to the viewer. recordingArguments picks the file names out
// of the arguments, and openRecording loads one of them and shows it in the main window's viewer.
// The tests feed it a converted file and a live log, both written to a temporary folder, then a
// missing file, which must give one warning and a false result.
class TestOpenedRecording : public QObject {
    Q_OBJECT
private slots:
    void filesNamedOnTheCommandLine()
    {
        // The program's name and the options are dropped. After "--" even a name starting with a
        // dash is a file, so "-moins.csv" is kept.
        const struct {
            QStringList arguments;
            QStringList files;
        } cases[] = {
            {{"kavorn"}, {}},
            {{"kavorn", "eclipse.csv"}, {"eclipse.csv"}},
            {{"kavorn", "-v"}, {}},
            {{"kavorn", "--unknown", "/data/Éclipse 2024.csv"}, {"/data/Éclipse 2024.csv"}},
            {{"kavorn", "--", "-moins.csv"}, {"-moins.csv"}},
        };
        for (const auto& c : cases)
            QCOMPARE(recordingArguments(c.arguments), c.files);
    }

    void viewerOpensOnTheRecording()
    {
        // The recording runs from 60 seconds before this instant to 60 after it: 120 seconds at
        // 100 readings a second make the 12000 measures expected.
        const double c2 = test::ErieEclipse::seconds(*test::ErieEclipse().local.second);
        const struct {
            const char* name;
            QByteArray content;
            qsizetype measures;
        } files[] = {
            {"erie.csv", test::convertedFile(test::recordEclipse(test::ErieEclipse::recording(c2 - 60, c2 + 60, 0))),
             12000},
            // A live log of the "Acquisition" page.
            {"direct.csv", "Date;Light\r\n6480000;150000\r\n6480001;149998\r\n6480002;150004\r\n", 3},
        };
        QTemporaryDir dir;
        for (const auto& file : files) {
            const QString path = dir.filePath(QString::fromLatin1(file.name));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.content);
            // Closing flushes the content to disk before the viewer reads it.
            f.close();

            // A new window for each file, so sequence 1 and the empty message list can only come
            // from this one.
            test::WindowFixture w;
            w.window->show();
            QVERIFY(openRecording(*w.window, path));
            const ViewerWindow& viewer = w.window->viewer();
            QVERIFY(viewer.isVisible());
            QCOMPARE(viewer.convertedFileName(), path);
            QCOMPARE(viewer.shownSequence(), 1);
            QCOMPARE(viewer.store().find(1)->count, file.measures);
            QCOMPARE(w.prompts.messages(), QStringList{});
        }
    }

    void unreadableFileIsSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("absent.csv"));
        test::WindowFixture w;
        w.window->show();
        QVERIFY(!openRecording(*w.window, path));
        QCOMPARE(w.prompts.warnings.size(), 1);
        // The warning must name the full path as well as the failed action.
        QVERIFY2(w.prompts.warnings[0].contains(path) && w.prompts.warnings[0].contains(QStringLiteral("ouvrir")),
                 qPrintable(w.prompts.warnings[0]));
    }
};

QTEST_MAIN(TestOpenedRecording)
#include "test_opened_recording.moc"
