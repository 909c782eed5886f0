// "kavorn --plot --model" run as a script would, without a display, on a
// made-up recording of the total eclipse of 8 April 2024 at Erie
// (support/RecordedEclipse.h) and a sequence of a day without eclipse.

#include "support/PlotProcess.h"
#include "support/RecordedEclipse.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

namespace {

using Run = test::ProgramRun;

using test::runPlot;

// Pixels of the fitted curve's orange.
int orangePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 150 && qBlue(p) < 40;
        }
    }
    return count;
}

}  // namespace

class TestPlotModel : public QObject {
    Q_OBJECT
private slots:
    void overlayAndStripDrawnIntoThePicture()
    {
        QTemporaryDir dir;
        const double c2 = test::ErieEclipse::seconds(*test::ErieEclipse().local.second);
        const test::EclipseRecording r = test::ErieEclipse::recording(c2 - 900, c2 + 900, 12);
        const QString csv = dir.filePath(QStringLiteral("erie.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(test::convertedWithDayWithoutEclipse(r, QDate(2024, 4, 20)));
        f.close();

        const QString plain = dir.filePath(QStringLiteral("plain.png"));
        const QString model = dir.filePath(QStringLiteral("model.png"));
        QCOMPARE(runPlot({csv, "--sequence", "1", "--png", plain}).exitCode, 0);
        const Run run = runPlot({csv, "--sequence", "1", "--png", model, "--model", "--hemispheres", "NW"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.err.contains(QStringLiteral("sans analyse")), qPrintable(run.err));
        const QImage withModel(model), without(plain);
        QCOMPARE(withModel.size(), without.size());
        QCOMPARE(orangePixels(without), 0);
        QVERIFY(orangePixels(withModel) > 200);

        // Neither given nor remembered: the curve tells north-west, and the
        // picture is the same.
        const QString deduced = dir.filePath(QStringLiteral("deduced.png"));
        const Run told =
            runPlot({csv, "--sequence", "1", "--png", deduced, "--model"}, dir.filePath(QStringLiteral("settings")));
        QCOMPARE(told.exitCode, 0);
        QVERIFY2(!told.err.contains(QStringLiteral("sans analyse")), qPrintable(told.err));
        QVERIFY(QImage(deduced).convertToFormat(QImage::Format_RGB32)
                != withModel.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(orangePixels(QImage(deduced)), orangePixels(withModel));

        // No eclipse that day: drawn all the same, the reason on standard error.
        const Run missed =
            runPlot({csv, "--sequence", "2", "--png", dir.filePath("other.png"), "--model", "--hemispheres", "NW"});
        QCOMPARE(missed.exitCode, 0);
        QVERIFY2(missed.err.contains(
                     QStringLiteral("séquence 2 tracée sans analyse. Aucune éclipse de Soleil connue le 20/04/2024.")),
                 qPrintable(missed.err));
    }
};

QTEST_MAIN(TestPlotModel)
#include "test_plot_model.moc"
