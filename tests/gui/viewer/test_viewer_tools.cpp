// The viewer's reading and sharing tools, offscreen: stamps outside the day,
// the readout of the point under the mouse, the CSV and image exports, and
// the window's place kept between runs.

#include "gui/ObjectNames.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/WindowFixture.h"
#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace kavorn;
using kavorn::test::control;

namespace {

QByteArray header(const char* time)
{
    return QByteArray("Time : ") + time
           + "\r\nDate : 15/01/15\r\nLatitude : 48\xC2\xB0" "38.12345\r\nLongitude : 002\xC2\xB0" "17.1234\r\n";
}

QByteArray measure(qint32 stamp, qint32 light)
{
    return QByteArray::number(stamp).rightJustified(7, '0') + ';' + QByteArray::number(light).rightJustified(7, '0')
           + "\r\n";
}

constexpr qint32 at(int h, int m, int s, int hundredths = 0)
{
    return ((h * 60 + m) * 60 + s) * 100 + hundredths;
}

// How the conversion writes an erased memory slot.
const QByteArray ErasedLine = "16777215;16777215\r\n";

}  // namespace

class TestViewerTools : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::FakePrompts m_prompts;

    QString write(const QString& name, const QByteArray& content)
    {
        return test::writeFixture(m_dir.filePath(name), content);
    }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    static QCustomPlot* chart(const ViewerWindow& form) { return control<QCustomPlot>(form, names::ViewerChart); }

    static QVector<double> keys(const ViewerWindow& form)
    {
        QVector<double> out;
        const auto data = chart(form)->graph(0)->data();
        for (auto it = data->constBegin(); it != data->constEnd(); ++it)
            out << it->key;
        return out;
    }

    // Loads `content` as the converted file and shows sequence `n`.
    void load(ViewerWindow& form, const QByteArray& content, int n = 1)
    {
        form.setConvertedFileName(write(QStringLiteral("night.csv"), content));
        QVERIFY(form.loadConvertedFile());
        QVERIFY(form.showSequence(n));
    }

    // Moves the mouse over the chart to the time `key`, at mid-height.
    static void hover(ViewerWindow& form, double key)
    {
        QCustomPlot* plot = chart(form);
        const int x = qRound(plot->xAxis->coordToPixel(key));
        QTest::mouseMove(plot, QPoint(x, plot->axisRect()->rect().center().y()));
    }

    static QAction* imageChoice(const ViewerWindow& form, const QString& startsWith)
    {
        const QMenu* menu = control<QToolButton>(form, names::ImageButton)->menu();
        for (QAction* action : menu->actions())
            if (action->text().startsWith(startsWith))
                return action;
        qFatal("no image choice %s", qPrintable(startsWith));
    }

    static void forgetPlace()
    {
        QSettings settings;
        settings.remove(ViewerWindow::GeometryKey);
        settings.remove(ViewerWindow::MaximizedKey);
    }

private slots:
    void init()
    {
        m_prompts = test::FakePrompts();
        forgetPlace();
    }
    void cleanup() { forgetPlace(); }

    void newControlsLeaveThePanelAsItWas()
    {
        ViewerWindow form(m_prompts);
        load(form, header("12:00:00") + measure(100, 1) + measure(200, 2));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* panel = control<QWidget>(form, names::MenuPanel);
        QCOMPARE(panel->geometry(), QRect(0, 0, form.width(), 36));
        QCOMPARE(chart(form)->y(), 36);
        // The panel's buttons keep their size; the controls below the chart
        // stand under those of the panel.
        QCOMPARE(control<QToolButton>(form, names::PngButton)->size(), QSize(62, 24));
        struct Under {
            const char* lower;
            const char* upper;
        };
        for (const Under& u :
             {Under{names::ContactsBox, names::SequenceLabel}, Under{names::CsvButton, names::WholeViewButton},
              Under{names::ImageButton, names::PngButton}, Under{names::CursorLabel, names::SequenceDateLabel}}) {
            const int lower = control<QWidget>(form, u.lower)->x();
            const int upper = control<QWidget>(form, u.upper)->x();
            QVERIFY2(lower == upper,
                     qPrintable(QStringLiteral("%1 at %2, %3 at %4").arg(u.lower).arg(lower).arg(u.upper).arg(upper)));
        }
        auto* tools = control<QWidget>(form, names::ToolsPanel);
        QCOMPARE(tools->y(), chart(form)->geometry().bottom() + 1);
        QCOMPARE(tools->geometry().bottom(), form.height() - 1);
        for (const char* name : {names::CsvButton, names::ImageButton, names::CursorLabel}) {
            auto* w = control<QWidget>(form, name);
            QCOMPARE(w->parentWidget(), tools);
            QVERIFY2(tools->rect().contains(w->geometry()), name);
        }
        QCOMPARE(control<QLabel>(form, names::CursorLabel)->text(), QStringLiteral("Curseur :"));
    }

    // A dump whose record count is a multiple of 200 ends in an erased slot.
    void stampsOutsideTheDayAreNeitherPlottedNorCounted()
    {
        ViewerWindow form(m_prompts);
        auto* size = control<QLabel>(form, names::SequenceSizeLabel);
        const QByteArray file = header("23:59:59") + measure(at(23, 59, 59, 98), 10) + measure(at(23, 59, 59, 99), 11)
                                + measure(0, 12) + measure(1, 13)
                                + ErasedLine
                                // An afternoon sequence with a stray early stamp and two lines past the day.
                                + header("15:00:00") + measure(at(15, 0, 0), 20) + measure(StampsPerDay, 5)
                                + measure(at(1, 0, 0), 21) + measure(at(15, 0, 0, 1), 22) + ErasedLine
                                + measure(at(15, 0, 0, 2), 23) + header("16:00:00") + measure(at(16, 0, 0), 30);
        load(form, file, 1);
        QVERIFY(m_prompts.warnings.isEmpty());
        QCOMPARE(form.store().find(1)->count, 5);  // the store holds the file as it is
        QCOMPARE(size->text(), QStringLiteral("Data : 4 measures"));
        QCOMPARE(size->toolTip(),
                 QStringLiteral("1 ligne hors de la journée (00:00:00.00 à 23:59:59.99), ni tracée ni comptée"));
        QCOMPARE(keys(form), (QVector<double>{86399.98, 86399.99, 86400.0, 86400.01}));
        QCOMPARE(chart(form)->xAxis->range(), QCPRange(86399.98, 86400.01));

        QVERIFY(form.showSequence(2));
        QCOMPARE(size->text(), QStringLiteral("Data : 4 measures"));
        QCOMPARE(size->toolTip(),
                 QStringLiteral("2 lignes hors de la journée (00:00:00.00 à 23:59:59.99), ni tracées ni comptées"));
        // The stray stamp stays in its day and so does the rest of the sequence.
        QCOMPARE(keys(form), (QVector<double>{3600.0, 54000.0, 54000.01, 54000.02}));
        QCOMPARE(chart(form)->xAxis->range(), QCPRange(3600.0, 54000.02));

        QVERIFY(form.showSequence(3));
        QCOMPARE(size->text(), QStringLiteral("Data : 1 measures"));
        QVERIFY(size->toolTip().isEmpty());
    }

    void readoutOfThePointNearestTheMouse()
    {
        ViewerWindow form(m_prompts);
        load(form, header("23:59:59") + measure(at(23, 59, 59), 100) + measure(at(23, 59, 59, 50), 150)
                       + measure(0, 200) + measure(50, 16777214) + ErasedLine + header("00:00:00"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCustomPlot* plot = chart(form);
        plot->replot();
        auto* readout = control<QLabel>(form, names::CursorLabel);
        QCOMPARE(plot->itemCount(), 1);
        auto* mark = qobject_cast<QCPItemTracer*>(plot->item(0));
        QVERIFY(mark);
        QVERIFY(!mark->visible());

        struct Case {
            double mouseKey;
            const char* text;
            double key;
            double value;
        };
        const Case cases[] = {
            {86399.1, "Curseur : 23:59:59.000 UT, lumière 100", 86399.0, 100},
            {86399.6, "Curseur : 23:59:59.500 UT, lumière 150", 86399.5, 150},
            // Past midnight the hours start again from 00.
            {86400.1, "Curseur : 00:00:00.000 UT, lumière 200", 86400.0, 200},
            {86400.3, "Curseur : 00:00:00.500 UT, lumière 16777214", 86400.5, 16777214},
            // Left of the first point and right of the last, those are the nearest.
            {86398.9, "Curseur : 23:59:59.000 UT, lumière 100", 86399.0, 100},
            {86400.6, "Curseur : 00:00:00.500 UT, lumière 16777214", 86400.5, 16777214},
        };
        plot->xAxis->setRange(86398.8, 86400.7);
        plot->replot();
        for (const Case& c : cases) {
            hover(form, c.mouseKey);
            QCOMPARE(readout->text(), QString::fromUtf8(c.text));
            QVERIFY(mark->visible());
            QCOMPARE(mark->position->key(), c.key);
            QCOMPARE(mark->position->value(), c.value);
        }
        QVERIFY2(readout->width() >= readout->sizeHint().width(), "the readout is read whole");

        // A drag moves the curve under the mouse: the point read and its mark
        // go with it.
        hover(form, 86399.6);
        const double markBefore = mark->position->pixelPosition().x();
        const QPoint pressed(qRound(plot->xAxis->coordToPixel(86399.6)), plot->axisRect()->rect().center().y());
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, pressed);
        QTest::mouseMove(plot, pressed + QPoint(120, 0));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, pressed + QPoint(120, 0));
        QVERIFY(plot->xAxis->range().lower < 86398.8);
        QCOMPARE(readout->text(), QStringLiteral("Curseur : 23:59:59.500 UT, lumière 150"));
        QCOMPARE(mark->position->key(), 86399.5);
        QVERIFY(qAbs(mark->position->pixelPosition().x() - (markBefore + 120)) < 2);

        // Over the axes' marks, outside the plot, there is nothing to read.
        plot->replot();  // the light axis's marks take another width after the drag
        QTest::mouseMove(plot, QPoint(plot->axisRect()->left() - 10, plot->axisRect()->rect().center().y()));
        QCOMPARE(readout->text(), QStringLiteral("Curseur :"));
        QVERIFY(!mark->visible());

        // The mouse leaving the chart takes the readout away.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(plot, &leave);
        QCOMPARE(readout->text(), QStringLiteral("Curseur :"));
        QVERIFY(!mark->visible());

        // So does another sequence; one without measures reads nothing.
        hover(form, 86399.6);
        QVERIFY(mark->visible());
        form.showSequence(2);
        QCOMPARE(readout->text(), QStringLiteral("Curseur :"));
        QVERIFY(!mark->visible());
        hover(form, 1.0);
        QCOMPARE(readout->text(), QStringLiteral("Curseur :"));
    }

    void csvOfTheShownSequenceInTimeOfDay()
    {
        ViewerWindow form(m_prompts);
        auto* button = control<QToolButton>(form, names::CsvButton);
        button->click();  // nothing shown yet
        QCOMPARE(m_prompts.warnings,
                 QStringList{QStringLiteral("Aucune séquence affichée : il n'y a rien à exporter.")});
        QVERIFY(m_prompts.fileDialogs.isEmpty());
        m_prompts.warnings.clear();

        load(form,
             header("10:00:00")
                 + measure(100, 1)
                 // Across midnight, a measure out of order and an erased slot.
                 + header("23:59:59") + measure(at(23, 59, 59, 98), 7) + measure(at(23, 59, 59, 99), 8)
                 + measure(at(23, 59, 59, 97), 6) + measure(0, 9) + measure(1, 1234567) + ErasedLine,
             2);
        const QString out = m_dir.filePath(QStringLiteral("sequence"));
        m_prompts.files << out;
        button->click();
        QCOMPARE(m_prompts.fileDialogs.size(), 1);
        const FileChoice asked = m_prompts.fileDialogs.first();
        QCOMPARE(asked.start, m_dir.filePath(QStringLiteral("night_sequence2.csv")));
        QCOMPARE(asked.filter, QStringLiteral("Fichier CSV (*.csv)"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("csv"));
        QVERIFY(asked.confirmOverwrite);
        QVERIFY(m_prompts.warnings.isEmpty());
        // In the order of the file, hours from 00 again after midnight, CR LF.
        const QByteArray expected =
            "23:59:59.980;7\r\n"
            "23:59:59.990;8\r\n"
            "23:59:59.970;6\r\n"
            "00:00:00.000;9\r\n"
            "00:00:00.010;1234567\r\n";
        QCOMPARE(read(out + QStringLiteral(".csv")), expected);

        // A file chosen again is replaced whole.
        form.showSequence(1);
        m_prompts.files << out + QStringLiteral(".csv");
        button->click();
        QCOMPARE(read(out + QStringLiteral(".csv")), QByteArray("00:00:01.000;1\r\n"));

        // Cancelled: nothing written, nothing said.
        button->click();
        QVERIFY(m_prompts.warnings.isEmpty());

        // A folder that does not exist: the user is told, nothing is left.
        const QString nowhere = m_dir.filePath(QStringLiteral("no/such/folder/sequence.csv"));
        m_prompts.files << nowhere;
        button->click();
        QCOMPARE(m_prompts.warnings.size(), 1);
        QCOMPARE(m_prompts.warnings[0],
                 QStringLiteral("Impossible de créer le fichier « %1 » : ce fichier ou ce dossier n'existe pas.")
                     .arg(QDir::toNativeSeparators(nowhere)));
        QVERIFY(!QFile::exists(nowhere));
    }

    void chartAsPngOrPdfAtTheChosenSize()
    {
        ViewerWindow form(m_prompts);
        imageChoice(form, QStringLiteral("Image PNG 1920"))->trigger();  // nothing shown yet
        QCOMPARE(m_prompts.warnings.size(), 1);
        QVERIFY(m_prompts.fileDialogs.isEmpty());
        m_prompts.warnings.clear();

        QByteArray measures;
        for (int i = 0; i < 500; ++i)
            measures += measure(at(12, 0, 0) + i, 1000 + i % 37);
        load(form, header("12:00:00") + measures);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        struct Case {
            const char* choice;
            const char* answer;  // the name the user types
            const char* written;
            QSize pixels;  // PNG only
        };
        const QSize shown = chart(form)->size();
        const Case cases[] = {
            {"Image PNG à la taille affichée", "shown", "shown.png", shown},
            {"Image PNG 1920 × 1080", "full-hd.png", "full-hd.png", QSize(1920, 1080)},
            {"Image PNG 3840 × 2160", "uhd", "uhd.png", QSize(3840, 2160)},
            {"Document PDF A4 paysage", "page", "page.pdf", QSize()},
            {"Document PDF à la taille affichée", "shown.pdf", "shown.pdf", QSize()},
        };
        for (const Case& c : cases) {
            const QString choice = QString::fromUtf8(c.choice);
            m_prompts.fileDialogs.clear();
            m_prompts.files << m_dir.filePath(QString::fromLatin1(c.answer));
            imageChoice(form, choice)->trigger();
            QVERIFY2(m_prompts.warnings.isEmpty(), qPrintable(m_prompts.warnings.join('\n')));
            QCOMPARE(m_prompts.fileDialogs.size(), 1);
            const bool pdf = c.pixels.isEmpty();
            QCOMPARE(m_prompts.fileDialogs[0].start, m_dir.filePath(pdf ? QStringLiteral("night_sequence1.pdf")
                                                                        : QStringLiteral("night_sequence1.png")));
            QCOMPARE(m_prompts.fileDialogs[0].filter,
                     pdf ? QStringLiteral("Document PDF (*.pdf)") : QStringLiteral("Image PNG (*.png)"));
            const QString path = m_dir.filePath(QString::fromLatin1(c.written));
            if (pdf) {
                QVERIFY2(read(path).startsWith("%PDF-"), qPrintable(choice));
            } else {
                const QImage image(path, "PNG");
                QVERIFY2(!image.isNull(), qPrintable(choice));
                QCOMPARE(image.size(), c.pixels);
            }
        }
        // The A4 page is 842 by 595 points, landscape.
        QVERIFY(read(m_dir.filePath(QStringLiteral("page.pdf"))).contains("/MediaBox [0 0 842.000000 595.000000]"));

        QVERIFY(!form.exportImage(m_dir.filePath(QStringLiteral("no/such/folder/chart.pdf")), ImageFormat::Pdf,
                                  {QSize(842, 595), 1}));
        QCOMPARE(m_prompts.warnings.size(), 1);
    }

    // The name the dialog answers is the name written: a name with a suffix
    // of its own gets no second one (the dialog asked about that name, not
    // another), and a suffix added to a bare name never replaces a file
    // unasked.
    void exportNeverReplacesAFileUnasked()
    {
        ViewerWindow form(m_prompts);
        load(form, header("12:00:00") + measure(at(12, 0, 0), 5) + measure(at(12, 0, 1), 6));
        const QByteArray earlier = "earlier picture";
        struct Case {
            const char* answer;    // the name the dialog gives back
            const char* existing;  // a file already there
            QList<bool> replace;   // the user's answers to "replace it?"
            const char* written;   // the PNG on disk afterwards, if any
            int questions;
        };
        const Case cases[] = {
            {"nuit.v2", "nuit.v2.png", {}, "nuit.v2", 0},
            {"nuit", "nuit.png", {false}, nullptr, 1},
            {"soir", "soir.png", {true}, "soir.png", 1},
            {"matin", nullptr, {}, "matin.png", 0},
        };
        for (const Case& c : cases) {
            const QString label = QString::fromLatin1(c.answer);
            if (c.existing != nullptr)
                write(QString::fromLatin1(c.existing), earlier);
            m_prompts.questions.clear();
            m_prompts.confirmAnswers = c.replace;
            m_prompts.files << m_dir.filePath(label);
            imageChoice(form, QStringLiteral("Image PNG à la taille affichée"))->trigger();
            QVERIFY2(m_prompts.warnings.isEmpty(), qPrintable(m_prompts.warnings.join('\n')));
            QCOMPARE(m_prompts.questions.size(), c.questions);
            if (c.questions > 0)  // about the very file that would be replaced
                QVERIFY2(m_prompts.questions[0].contains(QDir::toNativeSeparators(m_dir.filePath(c.existing))),
                         qPrintable(m_prompts.questions[0]));
            const bool existingReplaced = c.written != nullptr && qstrcmp(c.written, c.existing) == 0;
            if (c.existing != nullptr && !existingReplaced)
                QVERIFY2(read(m_dir.filePath(QString::fromLatin1(c.existing))) == earlier, qPrintable(label));
            if (c.written != nullptr)
                QVERIFY2(!QImage(m_dir.filePath(QString::fromLatin1(c.written)), "PNG").isNull(), qPrintable(label));
        }
    }

    // A converted file an editor saved with CR alone at each line end shows
    // as the one the conversion wrote.
    void lineEndsOfCrAloneAreRead()
    {
        QByteArray file = header("12:00:00") + measure(at(12, 0, 0), 5) + measure(at(12, 0, 1), 6);
        ViewerWindow crLf(m_prompts);
        load(crLf, file);
        file.replace("\r\n", "\r");
        ViewerWindow crAlone(m_prompts);
        load(crAlone, file);
        QVERIFY2(m_prompts.warnings.isEmpty(), qPrintable(m_prompts.warnings.join('\n')));
        QCOMPARE(keys(crAlone), (QVector<double>{at(12, 0, 0) / 100.0, at(12, 0, 1) / 100.0}));
        QCOMPARE(keys(crAlone), keys(crLf));
    }

#ifdef Q_OS_UNIX
    // A disk with 4 KiB left: each export fails with the file named and the
    // reason in French, an earlier file of that name stays whole and no
    // piece of the new one is left.
    void exportsOnAFullDiskLeaveNothingAndSayWhy()
    {
        ViewerWindow form(m_prompts);
        QByteArray measures;
        for (int i = 0; i < 2000; ++i)
            measures += measure(at(12, 0, 0) + i, 1000 + i % 37);
        load(form, header("12:00:00") + measures);
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

        struct Case {
            const char* name;
            std::function<bool(const QString&)> write;
        };
        const Case cases[] = {
            {"full-chart.png",
             [&](const QString& p) {
                 return form.exportImage(p, ImageFormat::Png, {QSize(1920, 1080), 1});
             }},
            {"full-chart.pdf",
             [&](const QString& p) {
                 return form.exportImage(p, ImageFormat::Pdf, {QSize(842, 595), 1});
             }},
            {"full-sequence.csv", [&](const QString& p) { return form.exportCsv(p); }},
        };
        for (const Case& c : cases) {
            const QString path = m_dir.filePath(QString::fromLatin1(c.name));
            test::writeFixture(path, "earlier");
            m_prompts.warnings.clear();
            bool written = true;
            {
                test::FileSizeLimit full(4096);
                QVERIFY(full.isSet());
                written = c.write(path);
            }
            QVERIFY2(!written, c.name);
            QCOMPARE(m_prompts.warnings.size(), 1);
            const QString told = m_prompts.warnings[0];
            QVERIFY2(told.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(path))), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("disque plein ?")), qPrintable(told));
            QCOMPARE(read(path), QByteArray("earlier"));
            QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
            QStringList expected = before;
            expected << QString::fromLatin1(c.name);
            left.sort();
            expected.sort();
            QCOMPARE(left, expected);
            QVERIFY(QFile::remove(path));
        }
    }
#endif

    void placeIsKeptBetweenRuns()
    {
        const QRect Default(695, 197, 1004, 785);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect place(screen.left() + 40, screen.top() + 60, 900, 480);  // wider than the window's least width
        {
            ViewerWindow form(m_prompts);
            QCOMPARE(form.geometry(), Default);  // nothing saved yet
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.setGeometry(place);
            QCOMPARE(form.geometry(), place);
            form.close();
        }
        QCOMPARE(QSettings().value(ViewerWindow::GeometryKey).toRect(), place);
        {
            ViewerWindow form(m_prompts);
            QCOMPARE(form.geometry(), place);
            QVERIFY(!form.isVisible());
            QVERIFY(!form.isMaximized());
        }

        // A place on no screen (one unplugged since) is not taken back.
        QSettings().setValue(ViewerWindow::GeometryKey, QRect(screen.right() + 2000, screen.top(), 720, 480));
        ViewerWindow offScreen(m_prompts);
        QCOMPARE(offScreen.geometry(), Default);
        // Nor is a value that names no place.
        QSettings().setValue(ViewerWindow::GeometryKey, QStringLiteral("n'importe quoi"));
        ViewerWindow garbled(m_prompts);
        QCOMPARE(garbled.geometry(), Default);

        // A window left maximised opens maximised over its normal place.
        QSettings().setValue(ViewerWindow::GeometryKey, place);
        QSettings().setValue(ViewerWindow::MaximizedKey, true);
        ViewerWindow maximised(m_prompts);
        QVERIFY(maximised.windowState() & Qt::WindowMaximized);
    }
};

QTEST_MAIN(TestViewerTools)
#include "test_viewer_tools.moc"
