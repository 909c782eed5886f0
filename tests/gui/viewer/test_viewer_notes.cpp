// The viewer's notes, offscreen: the notes file beside the recording listed
// and drawn, notes added with the mouse, edited, excluded and deleted, each
// change in the file at once; a file that cannot be written or read is said
// and nothing is lost.

#include "core/analysis/ExcludedTimes.h"
#include "core/files/NotesFile.h"
#include "gui/ObjectNames.h"
#include "gui/viewer/NotesPanel.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/ChartItems.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace kavorn;
using test::control;

namespace {

const QByteArray Heading =
    "S\xC3\xA9quence;D\xC3\xA9"
    "but TU;Fin TU;Exclure;Note\r\n";

// One sequence, a reading a second from 23:59:00 to 00:02:00 the next day.
QByteArray overMidnight()
{
    QByteArray out =
        "Time : 23:59:00\r\nDate : 11/08/26\r\nLatitude : 48\xC2\xB0"
        "38.12345\r\n"
        "Longitude : 002\xC2\xB0"
        "17.1234\r\n";
    for (int s = 0; s <= 180; ++s) {
        const int stamp = (86340 + s) % 86400 * 100;
        out += QByteArray::number(stamp).rightJustified(7, '0') + ';'
               + QByteArray::number(1000 + s).rightJustified(7, '0') + "\r\n";
    }
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

QStringList rowsOf(const QTreeWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        out << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return out;
}

// Pixels of the notes' orange, plain or blended over the white chart (the
// hatching); the curve is blue, the grid grey.
int orangePixels(const QString& png)
{
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 150 && qBlue(p) < 130 && qRed(p) - qBlue(p) > 60 && qGreen(p) < qRed(p) ? 1 : 0;
        }
    }
    return count;
}

struct NotesViewer {
    QTemporaryDir dir;
    test::FakePrompts prompts;
    ViewerWindow form{prompts};
    QCustomPlot* chart = control<QCustomPlot>(form, names::ViewerChart);
    QTreeWidget* list = control<QTreeWidget>(form, names::NotesList);
    QCheckBox* exclude = control<QCheckBox>(form, names::NoteExcludeBox);
    QPushButton* edit = control<QPushButton>(form, names::NoteEditButton);
    QPushButton* remove = control<QPushButton>(form, names::NoteDeleteButton);
    QPushButton* interval = control<QPushButton>(form, names::NoteIntervalButton);
    QString csv = dir.filePath(QStringLiteral("nuit.csv"));
    QString notes = dir.filePath(QStringLiteral("nuit.notes.csv"));

    bool open(const QByteArray& notesText = {})
    {
        test::writeFixture(csv, overMidnight());
        if (!notesText.isEmpty())
            test::writeFixture(notes, notesText);
        form.resize(1004, 785);
        form.show();
        control<QToolButton>(form, names::NotesButton)->setChecked(true);
        form.setConvertedFileName(csv);
        const bool loaded = form.loadConvertedFile();
        chart->replot();
        return loaded;
    }

    QPoint pixelAt(double seconds) const
    {
        return QPoint(qRound(chart->xAxis->coordToPixel(seconds)), chart->axisRect()->rect().center().y());
    }

    void select(int row) { list->setCurrentItem(list->topLevelItem(row)); }

    // A drag on the chart with the left button, from one time to another.
    void drag(double from, double to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(chart, Qt::LeftButton, keys, pixelAt(from));
        QMouseEvent move(QEvent::MouseMove, pixelAt(to), chart->mapToGlobal(pixelAt(to)), Qt::LeftButton,
                         Qt::LeftButton, keys);
        QCoreApplication::sendEvent(chart, &move);
        QTest::mouseRelease(chart, Qt::LeftButton, keys, pixelAt(to));
    }
};

}  // namespace

class TestViewerNotes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QSettings().remove(QStringLiteral("visualisation")); }

    void notesOfTheFileAreListedAndDrawnOnTheirInstants()
    {
        NotesViewer v;
        QVERIFY(v.open(Heading
                       + "1;00:01:00;;non;C2 vu\r\n1;23:59:30;00:00:30;oui;\"nuage; voile\"\r\n"
                         "1;23:59:40;23:59:50;non;brume\r\n2;12:00:00;;non;autre séquence\r\n"));
        QCOMPARE(v.prompts.messages(), QStringList{});
        // In time order along the sequence, which crosses midnight.
        QCOMPARE(rowsOf(*v.list),
                 (QStringList{"23:59:30|00:00:30|oui|nuage; voile", "23:59:40|23:59:50||brume", "00:01:00|||C2 vu"}));
        const std::vector<DrawnNote>& drawn = v.form.notes()->drawn();
        QCOMPARE(drawn.size(), std::size_t(3));
        QCOMPARE(drawn[0].start, 86370.0);
        QCOMPARE(drawn[0].end, 86430.0);
        QCOMPARE(drawn[2].start, 86460.0);

        // A labelled line for the instant; a shaded band and a hatched one.
        const QList<QCPItemStraightLine*> lines = test::chartItems<QCPItemStraightLine>(*v.chart);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0]->point1->key(), 86460.0);
        QList<Qt::BrushStyle> bands;
        for (const QCPItemRect* band : test::chartItems<QCPItemRect>(*v.chart))
            bands << band->brush().style();
        QCOMPARE(bands, (QList<Qt::BrushStyle>{Qt::BDiagPattern, Qt::SolidPattern}));
        const QStringList texts = test::chartTexts(*v.chart);
        for (const char* label : {"C2 vu", "nuage; voile", "brume"})
            QVERIFY2(texts.contains(QString::fromUtf8(label)), label);
        QCOMPARE(test::overlappingTexts(*v.chart), QStringList{});
    }

    void rightClickAndShiftDragAddNotesToTheFile()
    {
        NotesViewer v;
        QVERIFY(v.open());
        QVERIFY(!QFile::exists(v.notes));

        // Right click at 00:01:00 (on the next day of the axis): the menu's
        // "Ajouter une note…" asks the text.
        v.prompts.texts << QStringLiteral("C2 vu");
        QTest::mouseClick(v.chart, Qt::RightButton, {}, v.pixelAt(86460));
        QMenu* menu = v.form.notes()->chartMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(v.form.notes()->addAction()->text(), QStringLiteral("Ajouter une note…"));
        v.form.notes()->addAction()->trigger();
        menu->hide();
        // One pixel is well under a second here (three minutes across the chart).
        const Result<RecordingNotes> read = readNotesFile(v.notes);
        QVERIFY(read.ok());
        QCOMPARE(read->size(), std::size_t(1));
        QVERIFY(std::abs(read->front().start - 6000) <= 100);
        QVERIFY(!read->front().end);
        QCOMPARE(read->front().text, QStringLiteral("C2 vu"));
        QCOMPARE(v.list->topLevelItemCount(), 1);

        // Shift and a drag from 23:59:30 to 00:00:30 marks an interval and
        // does not move the curve.
        const QCPRange before = v.chart->xAxis->range();
        v.prompts.texts << QStringLiteral("nuage");
        QTest::mousePress(v.chart, Qt::LeftButton, Qt::ShiftModifier, v.pixelAt(86370));
        QMouseEvent move(QEvent::MouseMove, v.pixelAt(86430), v.chart->mapToGlobal(v.pixelAt(86430)), Qt::LeftButton,
                         Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(v.chart, &move);
        QTest::mouseRelease(v.chart, Qt::LeftButton, Qt::ShiftModifier, v.pixelAt(86430));
        QCOMPARE(v.chart->xAxis->range(), before);
        const Result<RecordingNotes> both = readNotesFile(v.notes);
        QVERIFY(both.ok());
        QCOMPARE(both->size(), std::size_t(2));
        const RecordingNote& marked = both->back();
        QVERIFY(marked.end.has_value());
        QVERIFY(std::abs(marked.start - (23 * 3600 + 59 * 60 + 30) * 100) <= 100);
        QVERIFY(std::abs(*marked.end - 3000) <= 100);
        QCOMPARE(marked.text, QStringLiteral("nuage"));
        QCOMPARE(test::chartItems<QCPItemRect>(*v.chart).size(), 1);  // the drag's band is gone

        // The text asked and cancelled: nothing is added.
        v.interval->setChecked(true);
        QTest::mousePress(v.chart, Qt::LeftButton, {}, v.pixelAt(86480));
        QTest::mouseRelease(v.chart, Qt::LeftButton, {}, v.pixelAt(86500));
        QCOMPARE(v.prompts.textQuestions.size(), 3);
        QCOMPARE(readNotesFile(v.notes)->size(), std::size_t(2));
        QCOMPARE(v.prompts.warnings, QStringList{});
    }

    // A drag right to left marks the stretch between its ends, as one left
    // to right; one whose ends fall on the same hundredth of a second (the
    // chart zoomed to a few hundredths) marks an instant. Neither may be an
    // interval ending where it starts, read as a whole day round the clock:
    // excluded, that would leave the whole sequence out of the analysis.
    void dragsMarkTheStretchBetweenTheirEnds()
    {
        NotesViewer v;
        QVERIFY(v.open());
        v.interval->setChecked(true);
        v.prompts.texts << QStringLiteral("nuage") << QStringLiteral("éclair");
        v.drag(86430, 86370);  // from 00:00:30 back to 23:59:30
        v.chart->xAxis->setRange(86410.0001, 86410.0041);
        v.chart->replot();
        v.drag(86410.003, 86410.001);  // both within 00:00:10.00
        const Result<RecordingNotes> read = readNotesFile(v.notes);
        QVERIFY(read.ok());
        QCOMPARE(read->size(), std::size_t(2));
        const RecordingNote& cloud = read->front();
        QVERIFY(std::abs(cloud.start - (23 * 3600 + 59 * 60 + 30) * 100) <= 100);
        QVERIFY(cloud.end && std::abs(*cloud.end - 30 * 100) <= 100);
        const RecordingNote& flash = read->back();
        QCOMPARE(flash.start, 10 * 100);
        QVERIFY2(!flash.end, qPrintable(QString::number(flash.end.value_or(-1))));

        // Both left out of the analysis: it leaves out the minute and the
        // instant, on the sequence's axis from 23:59:00 to 00:02:00.
        for (int row = 0; row < 2; ++row) {
            v.select(row);
            v.exclude->click();
        }
        const Result<RecordingNotes> excluded = readNotesFile(v.notes);
        QVERIFY(excluded.ok());
        const ExcludedSpans spans = excludedSpansOf(*excluded, 1, AxisSpan{86340, 86520});
        QCOMPARE(spans.size(), std::size_t(2));
        QVERIFY(std::abs(spans[0].from - 86370) <= 1 && std::abs(spans[0].to - 86430) <= 1);
        QCOMPARE(spans[1].from, 86410.0);
        QCOMPARE(spans[1].to, 86410.0);
        QCOMPARE(v.prompts.warnings, QStringList{});
    }

    void editExcludeAndDeleteAreWrittenAtOnce()
    {
        NotesViewer v;
        QVERIFY(v.open(Heading + "1;23:59:30;00:00:30;non;nuage\r\n1;00:01:00;;non;C2 vu\r\n"));
        QVERIFY(!v.exclude->isEnabled());
        v.select(0);
        QVERIFY(v.exclude->isEnabled());
        v.exclude->click();
        QCOMPARE(fileBytes(v.notes), Heading + "1;23:59:30;00:00:30;oui;nuage\r\n1;00:01:00;;non;C2 vu\r\n");
        QCOMPARE(test::chartItems<QCPItemRect>(*v.chart).front()->brush().style(), Qt::BDiagPattern);

        v.select(1);
        v.prompts.texts << QStringLiteral("C2 vu; net");
        v.edit->click();
        QCOMPARE(fileBytes(v.notes), Heading + "1;23:59:30;00:00:30;oui;nuage\r\n1;00:01:00;;non;\"C2 vu; net\"\r\n");

        v.select(0);
        v.remove->click();
        QCOMPARE(fileBytes(v.notes), Heading + "1;00:01:00;;non;\"C2 vu; net\"\r\n");
        QCOMPARE(rowsOf(*v.list), QStringList{"00:01:00|||C2 vu; net"});
        QCOMPARE(v.prompts.warnings, QStringList{});
    }

    void notesThatCannotBeWrittenStayAndAreOfferedAgain()
    {
        NotesViewer v;
        QVERIFY(v.open());
        QVERIFY(QDir(v.dir.path()).mkdir(QStringLiteral("nuit.notes.csv")));
        v.prompts.texts << QStringLiteral("C2 vu");
        v.form.notes()->addNoteAt(86460);
        QCOMPARE(v.prompts.warnings.size(), 1);
        const QString said = v.prompts.warnings.front();
        QVERIFY2(said.contains(QDir::toNativeSeparators(v.notes)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Les notes restent dans la fenêtre")), qPrintable(said));
        QCOMPARE(v.list->topLevelItemCount(), 1);
        QVERIFY(control<QLabel>(v.form, names::NotesStateLabel)->isVisibleTo(&v.form));

        // Closing asks; "Annuler" keeps the window open with its notes.
        v.prompts.saveAnswers << SaveAnswer::Cancel;
        QVERIFY(!v.form.close());
        QCOMPARE(v.prompts.saveQuestions.size(), 1);
        QVERIFY(v.form.isVisible());

        // Once the way is clear, the next change writes every note.
        QVERIFY(QDir(v.dir.path()).rmdir(QStringLiteral("nuit.notes.csv")));
        v.prompts.texts << QStringLiteral("C3 vu");
        v.form.notes()->addNoteAt(86470);
        QCOMPARE(v.prompts.warnings.size(), 1);
        QCOMPARE(readNotesFile(v.notes)->size(), std::size_t(2));
        QVERIFY(!control<QLabel>(v.form, names::NotesStateLabel)->isVisibleTo(&v.form));

        // Failing again, then written at the close once the way is clear.
        QVERIFY(QFile::remove(v.notes));
        QVERIFY(QDir(v.dir.path()).mkdir(QStringLiteral("nuit.notes.csv")));
        v.form.notes()->addNoteAt(86480);  // text cancelled: nothing changes
        v.list->setCurrentItem(v.list->topLevelItem(0));
        control<QPushButton>(v.form, names::NoteDeleteButton)->click();
        QCOMPARE(v.prompts.warnings.size(), 2);
        QVERIFY(QDir(v.dir.path()).rmdir(QStringLiteral("nuit.notes.csv")));
        QVERIFY(v.form.close());
        QCOMPARE(v.prompts.saveQuestions.size(), 1);
        QCOMPARE(readNotesFile(v.notes)->size(), std::size_t(1));
    }

    // The program's end offers them too, with the viewer hidden.
    void closingTheMainWindowOffersUnwrittenNotes()
    {
        test::WindowFixture f;
        QTemporaryDir dir;
        const QString csv = test::writeFixture(dir.filePath(QStringLiteral("nuit.csv")), overMidnight());
        ViewerWindow& viewer = f.window->viewer();
        viewer.setConvertedFileName(csv);
        QVERIFY(viewer.loadConvertedFile());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("nuit.notes.csv")));
        f.prompts.texts << QStringLiteral("C2 vu");
        viewer.notes()->addNoteAt(86460);
        QCOMPARE(f.prompts.warnings.size(), 1);

        f.prompts.saveAnswers << SaveAnswer::Cancel << SaveAnswer::Discard;
        QVERIFY(!f.window->close());
        QCOMPARE(f.prompts.saveQuestions.size(), 1);
        QVERIFY(f.window->close());
        QCOMPARE(f.prompts.saveQuestions.size(), 2);
        QVERIFY(!viewer.recording().notes().unsaved());  // let go, as the user said
    }

    void aNotesFileThatCannotBeReadIsSaidAndTheRecordingStillOpens()
    {
        NotesViewer v;
        const QByteArray faulty = Heading + "1;00:01:00;;non;C2 vu\r\n1;25:00:00;;non;?\r\n";
        QVERIFY(v.open(faulty));
        QCOMPARE(v.form.shownSequence(), 1);
        QCOMPARE(v.prompts.warnings.size(), 1);
        const QString said = v.prompts.warnings.front();
        QVERIFY2(said.contains(QStringLiteral("à la ligne 3")), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(v.notes)), qPrintable(said));
        QCOMPARE(v.list->topLevelItemCount(), 0);
        QVERIFY(!v.form.notes()->addAction()->isEnabled());
        QVERIFY(!v.interval->isEnabled());
        v.prompts.texts << QStringLiteral("perdu ?");
        v.form.notes()->addNoteAt(86460);
        QCOMPARE(fileBytes(v.notes), faulty);
    }

    // The pictures draw the notes; the CSV of the view takes the shown
    // sequence's notes along in its own notes file, and replaces one that
    // would no longer match.
    void exportsCarryTheNotes()
    {
        NotesViewer v;
        QVERIFY(v.open(Heading + "1;23:59:30;00:00:30;oui;nuage\r\n2;12:00:00;;non;autre\r\n"));
        const QString png = v.dir.filePath(QStringLiteral("vue.png"));
        QVERIFY(v.form.exportImage(png, ImageFormat::Png, {QSize(640, 480), 1}));
        QVERIFY2(orangePixels(png) > 1000, qPrintable(QString::number(orangePixels(png))));

        const QString csv = v.dir.filePath(QStringLiteral("vue.csv"));
        QVERIFY(v.form.exportCsv(csv));
        QCOMPARE(fileBytes(v.dir.filePath(QStringLiteral("vue.notes.csv"))),
                 Heading + "1;23:59:30;00:00:30;oui;nuage\r\n");

        v.select(0);
        v.remove->click();
        QVERIFY(v.form.exportImage(png, ImageFormat::Png, {QSize(640, 480), 1}));
        QCOMPARE(orangePixels(png), 0);
        QVERIFY(v.form.exportCsv(csv));
        QCOMPARE(fileBytes(v.dir.filePath(QStringLiteral("vue.notes.csv"))), Heading);
        QVERIFY(v.form.exportCsv(v.dir.filePath(QStringLiteral("autre.csv"))));
        QVERIFY(!QFile::exists(v.dir.filePath(QStringLiteral("autre.notes.csv"))));
        QCOMPARE(v.prompts.warnings, QStringList{});
    }
};

QTEST_MAIN(TestViewerNotes)
#include "test_viewer_notes.moc"
