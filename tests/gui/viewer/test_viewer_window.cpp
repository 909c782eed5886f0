// The viewer window, offscreen: loading, the sequence list, the labels, the
// chart, zoom and export. Its controls are found by their object names; its
// messages and the PNG file name go through fake prompts.

#include "core/files/Converter.h"
#include "core/files/TimeAxis.h"
#include "core/protocol/SessionTypes.h"
#include "gui/ObjectNames.h"
#include "gui/chart/TimeOfDayTicker.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/ClickableImage.h"
#include "support/BrokenFile.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kavorn;
using test::control;

namespace {

QByteArray header(const char* time, const char* date)
{
    return QByteArray("Time : ") + time + "\r\nDate : " + date
           + "\r\nLatitude : 48\xC2\xB0" "38.12345\r\nLongitude : 002\xC2\xB0" "17.1234\r\n";
}

QByteArray measure(int stamp, int light)
{
    return QByteArray::number(stamp).rightJustified(7, '0') + ';' + QByteArray::number(light).rightJustified(7, '0')
           + "\r\n";
}

QByteArray measures(int first, int count, int light0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += measure(first + i, light0 + i);
    return out;
}

// Lets the window lay out again after a text or its size changed.
void settle()
{
    QCoreApplication::processEvents();
}

// A row of controls as users read it: each shown, whole inside its panel,
// and clear of the one before it, left to right.
void checkRow(const QList<QWidget*>& row)
{
    for (int i = 0; i < row.size(); ++i) {
        QWidget* w = row[i];
        const QByteArray name = w->objectName().toUtf8();
        QVERIFY2(w->isVisible(), name);
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), name);
        if (i > 0)
            QVERIFY2(row[i - 1]->geometry().right() < w->x(), name);
    }
}

// The viewer with fake prompts, and its controls found by name.
struct Viewer {
    test::FakePrompts prompts;
    ViewerWindow form{prompts};
    QComboBox* sequences = control<QComboBox>(form, names::SequenceBox);
    QCustomPlot* chart = control<QCustomPlot>(form, names::ViewerChart);
    QCPGraph* series = control<QCPGraph>(*chart, names::SequenceSeries);
    QLabel* date = control<QLabel>(form, names::SequenceDateLabel);
    QLabel* time = control<QLabel>(form, names::SequenceTimeLabel);
    QLabel* latitude = control<QLabel>(form, names::SequenceLatitudeLabel);
    QLabel* longitude = control<QLabel>(form, names::SequenceLongitudeLabel);
    QLabel* size = control<QLabel>(form, names::SequenceSizeLabel);
    QToolButton* wholeView = control<QToolButton>(form, names::WholeViewButton);
    QToolButton* png = control<QToolButton>(form, names::PngButton);
    ClickableImage* reload = control<ClickableImage>(form, names::ReloadImage);

    bool load(const QString& path)
    {
        form.setConvertedFileName(path);
        return form.loadConvertedFile();
    }

    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < sequences->count(); ++i)
            out << sequences->itemText(i);
        return out;
    }

    QVector<double> keys() const
    {
        QVector<double> out;
        for (auto it = series->data()->constBegin(); it != series->data()->constEnd(); ++it)
            out << it->key;
        return out;
    }
};

}  // namespace

class TestViewerWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& content)
    {
        return test::writeFixture(m_dir.filePath(name), content);
    }

private slots:
    // The viewer keeps its place between runs: start from its first place.
    void initTestCase() { QSettings().remove(QStringLiteral("visualisation")); }

    void windowAsLaidOut()
    {
        Viewer v;
        ViewerWindow& form = v.form;
        QCOMPARE(form.objectName(), QString::fromLatin1(names::ViewerForm));
        QCOMPARE(form.windowTitle(), QStringLiteral("Visualisation des données"));
        QCOMPARE(form.geometry(), QRect(695, 197, 1004, 785));
        QVERIFY(form.isWindow());
        QVERIFY(!form.isVisible());

        struct Expect {
            const char* name;
            const char* text;
        };
        for (const Expect& e :
             {Expect{names::SequenceLabel, "Sequence :"}, Expect{names::SequenceDateLabel, "Date :"},
              Expect{names::SequenceTimeLabel, "Time :"}, Expect{names::SequenceLatitudeLabel, "Latitude  :"},
              Expect{names::SequenceLongitudeLabel, "Longitude  :"}, Expect{names::SequenceSizeLabel, "Size :"}}) {
            auto* label = form.findChild<QLabel*>(e.name);
            QVERIFY2(label, e.name);
            QCOMPARE(label->text(), QString::fromUtf8(e.text));
        }
        QVERIFY(control<QLabel>(form, names::SequenceLabel)->font().bold());
        QVERIFY(v.sequences->isEditable());
        QCOMPARE(v.sequences->width(), 60);
        QCOMPARE(v.reload->size(), QSize(32, 32));
        QVERIFY(!v.reload->pixmap().isNull());
        QCOMPARE(control<QWidget>(form, names::MenuPanel)->height(), 36);

        QCustomPlot* chart = v.chart;
        QCOMPARE(v.series->pen().color(), QColor(Qt::blue));
        QCOMPARE(v.series->scatterStyle().shape(), QCPScatterStyle::ssDot);
        QCOMPARE(chart->xAxis->tickLabelRotation(), 0.0);
        QVERIFY(chart->xAxis->ticker().dynamicCast<TimeOfDayTicker>());
        for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
            QCOMPARE(axis->grid()->pen().color(), QColor(192, 192, 192));
            QVERIFY(!axis->subTicks());
        }
        QCOMPARE(v.series->dataCount(), 0);
    }

    void loadShowsSequenceOneAndEachChoice()
    {
        Viewer v;
        QVERIFY(v.load(write("three.csv", header("12:34:56", "15/01/15") + measures(15000, 5, 500)
                                              + header("13:00:00", "16/01/15") + header("14:00:00", "17/01/15")
                                              + measures(8639990, 10, 7))));
        QCOMPARE(v.prompts.messages(), QStringList{});
        QCOMPARE(v.items(), (QStringList{"1", "2", "3"}));
        QCOMPARE(v.sequences->currentText(), QStringLiteral("1"));
        QCOMPARE(v.form.shownSequence(), 1);
        QCOMPARE(v.time->text(), QStringLiteral("Time : 12:34:56"));
        QCOMPARE(v.date->text(), QStringLiteral("Date : 15/01/15"));
        QCOMPARE(v.latitude->text(), QStringLiteral("Latitude : 48°38.12345"));
        QCOMPARE(v.longitude->text(), QStringLiteral("Longitude : 002°17.1234"));
        QCOMPARE(v.size->text(), QStringLiteral("Data : 5 measures"));
        QCOMPARE(v.keys(), (QVector<double>{150.0, 150.01, 150.02, 150.03, 150.04}));
        QCOMPARE(v.series->data()->at(4)->value, 504.0);
        // The axes follow the data.
        QCOMPARE(v.chart->xAxis->range().lower, 150.0);
        QCOMPARE(v.chart->xAxis->range().upper, 150.04);
        QCOMPARE(v.chart->yAxis->range().lower, 500.0);
        QCOMPARE(v.chart->yAxis->range().upper, 504.0);

        v.sequences->setCurrentIndex(1);
        QCOMPARE(v.form.shownSequence(), 2);
        QCOMPARE(v.time->text(), QStringLiteral("Time : 13:00:00"));
        QCOMPARE(v.size->text(), QStringLiteral("Data : 0 measures"));
        QCOMPARE(v.series->dataCount(), 0);

        v.sequences->setCurrentIndex(2);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 10 measures"));
        // The last measure, stamp 8639999, sits at 23:59:59.990.
        const double last = v.keys().last();
        QCOMPARE(last, stampToSeconds(8639999));
        QCOMPARE(TimeOfDayTicker::labelFor(last, 0.01), QStringLiteral("23:59:59.99"));
        QCOMPARE(TimeOfDayTicker::labelFor(stampToSeconds(15000), 30), QStringLiteral("00:02:30"));

        // A number that names no sequence changes nothing.
        QVERIFY(!v.form.showSequence(4));
        QVERIFY(!v.form.showSequence(0));
        QCOMPARE(v.form.shownSequence(), 3);
        QCOMPARE(v.series->dataCount(), 10);
    }

    void editedComboText()
    {
        Viewer v;
        QVERIFY(v.load(write("edit.csv", header("01:00:00", "01/01/20") + measures(100, 3, 1)
                                             + header("02:00:00", "01/01/20") + measures(200, 4, 1))));
        v.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.form));
        QLineEdit* edit = v.sequences->lineEdit();
        edit->setFocus();

        // Text naming no sequence: nothing shown changes, the text comes back.
        edit->selectAll();
        QTest::keyClicks(edit, "7");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(v.form.shownSequence(), 1);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 3 measures"));
        QCOMPARE(v.sequences->count(), 2);
        QCOMPARE(v.sequences->currentText(), QStringLiteral("1"));

        // Text naming a listed sequence shows it.
        edit->selectAll();
        QTest::keyClicks(edit, "2");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(v.form.shownSequence(), 2);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 4 measures"));
        QCOMPARE(v.sequences->count(), 2);
    }

    void reloadReadsTheFileAgain()
    {
        Viewer v;
        const QString path = write("reload.csv", header("10:00:00", "01/02/20") + measures(100, 2, 1)
                                                     + header("11:00:00", "01/02/20") + measures(300, 6, 1));
        QVERIFY(v.load(path));
        v.sequences->setCurrentIndex(1);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 6 measures"));

        // Same name, new content: sequence 2 now has no measures.
        write("reload.csv", header("10:30:00", "02/02/20") + measures(100, 9, 1) + header("11:30:00", "02/02/20"));
        v.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.form));
        QTest::mouseClick(v.reload, Qt::LeftButton);
        QCOMPARE(v.prompts.messages(), QStringList{});
        QCOMPARE(v.form.shownSequence(), 1);
        QCOMPARE(v.sequences->currentText(), QStringLiteral("1"));
        QCOMPARE(v.time->text(), QStringLiteral("Time : 10:30:00"));
        QCOMPARE(v.size->text(), QStringLiteral("Data : 9 measures"));
        v.sequences->setCurrentIndex(1);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 0 measures"));
        QCOMPARE(v.series->dataCount(), 0);

        // A single sequence lists one item; closing only hides, showAndLoad reloads.
        write("reload.csv", header("12:00:00", "03/02/20") + measures(100, 1, 1));
        v.form.close();
        QVERIFY(v.form.isHidden());
        v.form.showAndLoad();
        QVERIFY(v.form.isVisible());
        QCOMPARE(v.items(), QStringList{"1"});
        QCOMPARE(v.size->text(), QStringLiteral("Data : 1 measures"));
    }

    void measuresBeforeTheFirstHeader()
    {
        Viewer v;
        QVERIFY(v.load(write("pre.csv", measures(50, 3, 1) + header("09:00:00", "05/05/21") + measures(60, 2, 1))));
        QCOMPARE(v.items(), (QStringList{"0", "1"}));
        QCOMPARE(v.form.shownSequence(), 1);
        v.sequences->setCurrentIndex(0);
        QCOMPARE(v.form.shownSequence(), 0);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 3 measures"));
        QCOMPARE(v.time->text(), QStringLiteral("Time : avant le premier en-tête"));

        // With no header at all, those measures are what is shown.
        QVERIFY(v.load(write("nohead.csv", measures(50, 4, 1))));
        QCOMPARE(v.items(), QStringList{"0"});
        QCOMPARE(v.form.shownSequence(), 0);
        QCOMPARE(v.series->dataCount(), 4);

        // An empty file lists nothing and shows nothing, and says so.
        QVERIFY(!v.load(write("empty.csv", QByteArray())));
        QCOMPARE(v.sequences->count(), 0);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 0 measures"));
        QCOMPARE(v.time->text(), QStringLiteral("Time :"));
        QCOMPARE(v.series->dataCount(), 0);
        QCOMPARE(v.prompts.messages().size(), 1);
        QVERIFY(v.prompts.warnings.at(0).contains(QStringLiteral("ne contient aucune mesure")));
    }

    void timesAcrossMidnightAndOutOfOrder()
    {
        Viewer v;
        QVERIFY(v.load(write("night.csv", header("23:59:59", "01/01/22") + measure(8639998, 1) + measure(8639999, 2)
                                              + measure(0, 3) + measure(1, 4) + header("10:00:00", "02/01/22")
                                              + measure(300, 30) + measure(100, 10) + measure(200, 20))));
        QCOMPARE(v.keys(), (QVector<double>{86399.98, 86399.99, 86400.0, 86400.01}));
        QCOMPARE(TimeOfDayTicker::labelFor(86400.01, 0.01), QStringLiteral("00:00:00.01"));

        // The chart keeps its points in time order.
        v.sequences->setCurrentIndex(1);
        QCOMPARE(v.keys(), (QVector<double>{1.0, 2.0, 3.0}));
        QCOMPARE(v.series->data()->at(0)->value, 10.0);
        QCOMPARE(v.series->data()->at(2)->value, 30.0);
    }

    void longTextsStayWhole()
    {
        Viewer v;
        QVERIFY(v.load(write("long.csv", header("12:34:56", "15/01/15") + measures(0, 1000000, 0)
                                             + header("13:00:00", "15/01/15") + measures(0, 2, 0))));
        v.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.form));
        // At its designed size: shown, it was fitted to the offscreen
        // platform's screen of 800 × 600.
        v.form.resize(1004, 785);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 1000000 measures"));
        // Each label is whole inside the window and clear of its neighbours.
        const QList<QLabel*> lines = {v.date, v.time, v.latitude, v.longitude, v.size};
        auto checkLines = [&lines, png = v.png] {
            checkRow({png, lines[0], lines[1], lines[2], lines[3], lines[4]});
            for (QLabel* l : lines)
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
        };
        auto places = [&] {
            QList<int> xs;
            for (QLabel* l : lines)
                xs << l->x();
            return xs;
        };
        checkLines();
        const QList<int> longPlaces = places();

        v.sequences->setCurrentIndex(1);
        settle();
        checkLines();
        const QList<int> shortPlaces = places();
        QVERIFY(shortPlaces != longPlaces);

        // Short texts go back to their own places.
        v.sequences->setCurrentIndex(0);
        settle();
        QCOMPARE(places(), longPlaces);
        v.sequences->setCurrentIndex(1);
        settle();
        QCOMPARE(places(), shortPlaces);
    }

    // However the window is sized, its rows keep their controls whole and in
    // order, and the chart takes the rest. It cannot be made narrower than
    // its controls.
    void rowsStayWholeAsTheWindowIsResized()
    {
        Viewer v;
        QVERIFY(v.load(write("sized.csv", header("12:34:56", "15/01/15") + measures(0, 20, 0))));
        v.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.form));
        auto* header = control<QWidget>(v.form, names::MenuPanel);
        auto* strip = control<QWidget>(v.form, names::ToolsPanel);
        const QList<QWidget*> headerRow = {v.reload,    control<QLabel>(v.form, names::SequenceLabel),
                                           v.sequences, v.wholeView,
                                           v.png,       v.date,
                                           v.time,      v.latitude,
                                           v.longitude, v.size};
        const QList<QWidget*> stripRow = {
            control<QCheckBox>(v.form, names::ContactsBox), control<QToolButton>(v.form, names::CsvButton),
            control<QToolButton>(v.form, names::ImageButton), control<QLabel>(v.form, names::CursorLabel)};

        for (const QSize asked : {QSize(200, 200), QSize(1004, 785), QSize(1800, 900)}) {
            v.form.resize(asked);
            settle();
            const QByteArray size = QByteArray::number(asked.width());
            QVERIFY2(v.form.width() >= asked.width(), size);
            QVERIFY2(v.form.width() >= v.form.minimumSizeHint().width(), size);
            for (QWidget* panel : {header, strip}) {
                QCOMPARE(panel->x(), 0);
                QCOMPARE(panel->width(), v.form.width());
            }
            QCOMPARE(v.chart->geometry(),
                     QRect(0, header->height(), v.form.width(), v.form.height() - header->height() - strip->height()));
            checkRow(headerRow);
            checkRow(stripRow);
            if (QTest::currentTestFailed()) {
                qWarning("at a width of %d asked for %d", v.form.width(), asked.width());
                return;
            }
        }
        // At its usual size and above, the sequence's lines are read whole.
        for (QLabel* l : {v.date, v.time, v.latitude, v.longitude, v.size})
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
    }

    void failures()
    {
        Viewer v;
        QStringList& errors = v.prompts.warnings;

        QVERIFY(!v.form.loadConvertedFile());  // no conversion yet
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(QStringLiteral("conversion")));
        QCOMPARE(v.prompts.titles.last(), QStringLiteral("Visualisation des données"));

        QVERIFY(v.load(write("good.csv", header("08:00:00", "06/06/21") + measures(100, 3, 1))));

        // A file that cannot be opened changes nothing.
        errors.clear();
        QVERIFY(!v.load(m_dir.filePath("absent.csv")));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("Impossible d'ouvrir le fichier")));
        QCOMPARE(v.items(), QStringList{"1"});
        QCOMPARE(v.series->dataCount(), 3);

        // A bad line stops the reading: what came before is listed and shown.
        errors.clear();
        const QString bad =
            write("bad.csv", header("08:00:00", "06/06/21") + measures(100, 2, 1) + header("09:00:00", "06/06/21")
                                 + measure(5, 5) + "0000006;00x0006\r\n" + measures(7, 3, 1));
        QVERIFY(!v.load(bad));
        QCOMPARE(errors.size(), 1);
        // The sentence names its file, as every failure of a file does.
        QVERIFY2(errors[0].startsWith(QStringLiteral("Fichier « %1 » : Ligne 12 : « 0000006;00x0006 » n'est pas une "
                                                     "mesure valide.")
                                          .arg(QDir::toNativeSeparators(bad))),
                 qPrintable(errors[0]));
        QCOMPARE(v.items(), (QStringList{"1", "2"}));
        QCOMPARE(v.form.shownSequence(), 1);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 2 measures"));
        v.sequences->setCurrentIndex(1);
        QVERIFY2(v.size->text().startsWith(QStringLiteral("Data : 1 measures"))
                     && v.size->text().contains(QStringLiteral("la suite manque")),
                 qPrintable(v.size->text()));
        // Messages of the viewer are warnings the user reads, never mere notices.
        QCOMPARE(v.prompts.notices, QStringList{});
    }

    // A file that breaks in the middle of sequence 2 (a read error, or an end
    // before the size it said): the user is told what was read and that the
    // rest is missing, and sequence 2 never passes for whole.
    void fileThatBreaksWhileRead_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("read error") << int(test::BrokenFile::Break::ReadError);
        QTest::newRow("early end") << int(test::BrokenFile::Break::EarlyEnd);
    }
    void fileThatBreaksWhileRead()
    {
        QFETCH(int, how);
        const QByteArray first =
            header("08:00:00", "06/06/21") + measures(100, 300, 1) + header("09:00:00", "06/06/21");
        const QByteArray content = first + measures(5000, 300, 1);
        Viewer v;
        v.form.fileOpener = [&](const QString&) -> std::unique_ptr<QIODevice> {
            // 100 whole lines of sequence 2 and a piece of the next one.
            return std::make_unique<test::BrokenFile>(content, first.size() + 100 * 17 + 5,
                                                      test::BrokenFile::Break(how));
        };
        QVERIFY(!v.load(m_dir.filePath("vol.csv")));
        QCOMPARE(v.prompts.warnings.size(), 1);
        const QString told = v.prompts.warnings[0];
        QVERIFY2(told.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(m_dir.filePath("vol.csv"))))
                     && told.contains(QStringLiteral("2 séquence(s) et 400 mesure(s) lues"))
                     && told.contains(QStringLiteral("la suite du fichier manque")),
                 qPrintable(told));
        QCOMPARE(v.items(), (QStringList{"1", "2"}));
        QCOMPARE(v.size->text(), QStringLiteral("Data : 300 measures"));
        v.sequences->setCurrentIndex(1);
        QCOMPARE(v.series->dataCount(), 100);
        QVERIFY2(v.size->text().startsWith(QStringLiteral("Data : 100 measures"))
                     && v.size->text().contains(QStringLiteral("la suite manque")),
                 qPrintable(v.size->text()));
        // Back to the whole sequence: its label is the usual one.
        v.sequences->setCurrentIndex(0);
        QCOMPARE(v.size->text(), QStringLiteral("Data : 300 measures"));
    }

    // A file with a byte-order mark only, or headers only, opens no empty
    // chart in silence.
    void fileWithoutAnyMeasureIsToldSo()
    {
        const QByteArray contents[] = {QByteArray("\xEF\xBB\xBF\r\n"), header("08:00:00", "06/06/21")};
        for (const QByteArray& content : contents) {
            Viewer v;
            QVERIFY(!v.load(write("nothing.csv", content)));
            QCOMPARE(v.prompts.warnings.size(), 1);
            QVERIFY2(v.prompts.warnings[0].contains(QStringLiteral("ne contient aucune mesure")),
                     qPrintable(v.prompts.warnings[0]));
            QCOMPARE(v.series->dataCount(), 0);
        }
    }

    void zoomPanAndWholeView()
    {
        Viewer v;
        // Light rises with time, so the light range tells which times are in view.
        QVERIFY(v.load(write("zoom.csv", header("00:00:00", "01/01/22") + measures(0, 3001, 0))));
        v.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.form));
        QCustomPlot* chart = v.chart;
        QCOMPARE(chart->xAxis->range(), QCPRange(0, 30));

        // The wheel zooms the time axis; the light axis follows what is in view.
        const QPoint centre = chart->axisRect()->rect().center();
        QWheelEvent wheel(centre, chart->mapToGlobal(centre), QPoint(), QPoint(0, 480), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
        const QCPRange zoomed = chart->xAxis->range();
        QVERIFY2(zoomed.size() < 27.0, qPrintable(QString::number(zoomed.size())));
        QVERIFY(qAbs(chart->yAxis->range().lower - zoomed.lower * 100) <= 1.0);
        QVERIFY(qAbs(chart->yAxis->range().upper - zoomed.upper * 100) <= 1.0);

        // Dragging pans the time axis only.
        const QPoint from = centre;
        QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(chart, from + QPoint(100, 40));
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, from + QPoint(100, 40));
        QVERIFY(chart->xAxis->range().lower < zoomed.lower);
        QCOMPARE(chart->xAxis->range().size(), zoomed.size());

        // Double click brings the whole sequence back, and so does the button.
        QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(chart->xAxis->range(), QCPRange(0, 30));
        QCOMPARE(chart->yAxis->range(), QCPRange(0, 3000));
        // Dots are drawn on the points only where they are sparser than pixels.
        chart->replot();
        QCOMPARE(v.series->scatterStyle().shape(), QCPScatterStyle::ssNone);
        chart->xAxis->setRange(2, 3);
        QCOMPARE(chart->yAxis->range(), QCPRange(200, 300));
        chart->replot();
        QCOMPARE(v.series->scatterStyle().shape(), QCPScatterStyle::ssDot);
        v.wholeView->click();
        QCOMPARE(chart->xAxis->range(), QCPRange(0, 30));
        QCOMPARE(chart->yAxis->range(), QCPRange(0, 3000));
    }

    void exportPng()
    {
        Viewer v;
        v.prompts.files << m_dir.filePath("chart");  // no suffix: ".png" is added
        v.png->click();                              // nothing shown yet
        QCOMPARE(v.prompts.warnings.size(), 1);
        QCOMPARE(v.prompts.fileDialogs.size(), 0);

        QVERIFY(v.load(write("export.csv", header("00:00:00", "01/01/22") + measures(0, 100, 0))));
        v.png->click();
        QCOMPARE(v.prompts.fileDialogs.size(), 1);
        const FileChoice& asked = v.prompts.fileDialogs.first();
        QCOMPARE(asked.start, m_dir.filePath("export_sequence1.png"));
        QCOMPARE(asked.filter, QStringLiteral("Image PNG (*.png)"));
        QVERIFY(asked.confirmOverwrite);
        const QImage image(m_dir.filePath("chart.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), v.chart->size());
        QCOMPARE(v.prompts.warnings.size(), 1);

        // Cancelling the dialog writes nothing and says nothing.
        QFile::remove(m_dir.filePath("chart.png"));
        v.png->click();
        QCOMPARE(v.prompts.fileDialogs.size(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath("chart.png")));
        QCOMPARE(v.prompts.warnings.size(), 1);

        QVERIFY(!v.form.exportPng(m_dir.filePath("no/such/folder/chart.png")));
        QCOMPARE(v.prompts.warnings.size(), 2);
    }

    // A memory from the simulated instrument, converted by the conversion,
    // loads whole: the sequences and their sizes are those of the raw file.
    void convertedSimulatorMemory()
    {
        const QString sim = qEnvironmentVariable("KAVORN_SIM");
        if (sim.isEmpty() || !QFile::exists(sim))
            QSKIP("kavorn-sim is not built here");

        const QString raw = m_dir.filePath("sim.dat");
        QProcess instrument;
        instrument.start(sim, {"--records", "150000", "--seed", "5", "--save-memory", raw});
        QVERIFY(instrument.waitForStarted());
        // The device path comes out once the memory file is written.
        QVERIFY(instrument.waitForReadyRead(20000));
        instrument.terminate();
        QVERIFY(instrument.waitForFinished(20000));

        QFile rawFile(raw);
        QVERIFY(rawFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = rawFile.readAll();
        rawFile.close();
        QVERIFY(bytes.size() > 0 && bytes.size() % 6 == 0);

        // Sizes read straight from the raw slots: a marker slot opens a
        // 42-byte header, every other slot is a measure.
        QList<qsizetype> sizes;
        qint32 firstStamp = -1;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (qsizetype at = 0; at + 6 <= bytes.size();) {
            const quint32 stamp = (quint32(p[at]) << 16) | (quint32(p[at + 1]) << 8) | p[at + 2];
            if (stamp == SequenceMarker) {
                sizes << 0;
                at += 42;
                continue;
            }
            if (sizes.isEmpty())
                sizes << 0;  // measures before any header
            if (firstStamp < 0)
                firstStamp = qint32(stamp);
            ++sizes.last();
            at += 6;
        }
        QVERIFY(sizes.size() > 1);

        const QString csvPath = m_dir.filePath("sim.csv");
        const ConversionResult converted = convertFile(raw, csvPath);
        QVERIFY2(converted.csvWritten(), qPrintable(converted.message));

        Viewer v;
        QVERIFY(v.load(csvPath));
        QCOMPARE(v.prompts.messages(), QStringList{});
        const SequenceStore& store = v.form.store();
        QCOMPARE(qsizetype(store.sequences.size()), sizes.size());
        for (qsizetype i = 0; i < sizes.size(); ++i)
            QCOMPARE(store.sequences[i].count, sizes[i]);
        QCOMPARE(store.measureCount(), converted.measures);
        QCOMPARE(v.form.shownSequence(), store.find(1) ? 1 : 0);
        QCOMPARE(v.size->text(), QStringLiteral("Data : %1 measures").arg(store.find(v.form.shownSequence())->count));
        QVERIFY(v.time->text().startsWith(QStringLiteral("Time : ")));
        QVERIFY(v.latitude->text().startsWith(QStringLiteral("Latitude : ")));
        QCOMPARE(store.stamps.front(), firstStamp);
        QCOMPARE(v.items().size(), sizes.size());
    }
};

QTEST_MAIN(TestViewerWindow)
#include "test_viewer_window.moc"
