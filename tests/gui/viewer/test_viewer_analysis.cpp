// The viewer's "Analyse" button on a made-up recording of the total eclipse
// of 8 April 2024 at Erie (support/RecordedEclipse.h): the fitted prediction,
// the residual strip and the text drawn over the chart, the analysis run
// while the window keeps answering, and the overlay gone when the button is
// released or another sequence is shown.

#include "gui/ObjectNames.h"
#include "gui/ViewerComparison.h"
#include "gui/chart/RememberedHemispheres.h"
#include "gui/compare/CompareWindow.h"
#include "gui/viewer/AnalysisControl.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/ChartItems.h"
#include "support/FakePrompts.h"
#include "support/RecordedEclipse.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kavorn;
using test::control;

namespace {

constexpr double ClockOffset = -23.7;

struct AnalysisViewer {
    QTemporaryDir dir;
    test::FakePrompts prompts;
    std::unique_ptr<ViewerWindow> form;
    QToolButton* button = nullptr;
    QCustomPlot* chart = nullptr;

    AnalysisViewer()
    {
        QSettings().remove(RememberedHemispheres::NorthKey);
        QSettings().remove(RememberedHemispheres::EastKey);
        QSettings().remove(CompareWindow::EntriesKey);
        const test::ErieEclipse erie;
        const test::EclipseRecording r =
            test::ErieEclipse::recording(test::ErieEclipse::seconds(*erie.local.second) - 1200,
                                         test::ErieEclipse::seconds(*erie.local.third) + 1200, ClockOffset);
        QFile f(dir.filePath(QStringLiteral("erie.csv")));
        if (f.open(QIODevice::WriteOnly))
            f.write(test::convertedWithDayWithoutEclipse(r, QDate(2024, 4, 20)));
        f.close();
        form = std::make_unique<ViewerWindow>(prompts);
        offerComparison(*form, prompts);
        button = control<QToolButton>(*form, names::AnalyseButton);
        chart = control<QCustomPlot>(*form, names::ViewerChart);
        form->setConvertedFileName(f.fileName());
    }

    AnalysisControl* analysis() const { return form->findChild<AnalysisControl*>(); }

    QStringList texts() const { return test::chartTexts(*chart); }
};

}  // namespace

class TestViewerAnalysis : public QObject {
    Q_OBJECT
private slots:
    void fittedCurveStripAndTextWhileTheWindowAnswers()
    {
        AnalysisViewer v;
        v.prompts.hemispheres = Hemispheres{true, false};
        v.form->show();
        QVERIFY(v.form->loadConvertedFile());
        const QRect contactsPlace = control<QWidget>(*v.form, names::ContactsBox)->geometry();
        QCOMPARE(v.chart->graphCount(), 1);

        // The window's event loop keeps turning while the analysis runs: a
        // 5 ms timer fires again and again, at least once in 200 ms on
        // average. A loop held up throughout would see one overdue tick.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&ticks, analysis = v.analysis()] { ticks += analysis->running() ? 1 : 0; });
        ticker.start(5);
        QSignalSpy analysed(v.analysis(), &AnalysisControl::analysed);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(v.button, Qt::LeftButton);
        QVERIFY(v.analysis()->running());
        QVERIFY(analysed.wait(60000));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(ticks >= 3 && ticks >= elapsed / 200,
                 qPrintable(QStringLiteral("%1 turns in %2 ms").arg(ticks).arg(elapsed)));

        const EclipseAnalysis* a = v.analysis()->shown();
        QVERIFY(a != nullptr);
        QVERIFY2(a->ok(), qPrintable(a->reason()));
        QVERIFY(qAbs(a->fit.clockOffset - ClockOffset) < 0.3);
        QCOMPARE(v.chart->graphCount(), 3);  // measures, fitted prediction, residuals
        QCOMPARE(v.chart->graph(1)->dataCount(), v.chart->graph(0)->dataCount());
        QCOMPARE(v.chart->axisRectCount(), 2);
        const QStringList texts = v.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("Décalage de l'horloge : −23.")), qPrintable(texts[0]));
        QVERIFY(texts[0].contains(QStringLiteral("C2 : mesuré ")));
        // The text box hides none of the measures: no corner of this curve
        // is free, so it stands under the charts. With the contacts marked,
        // no label covers the box or another.
        v.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.form.get()));
        v.chart->replot();
        const QRectF box = test::drawnTextRect(*test::chartItems<QCPItemText>(*v.chart).first());
        const QCPGraph* measures = v.chart->graph(0);
        int hidden = 0;
        for (auto it = measures->data()->constBegin(); it != measures->data()->constEnd(); ++it)
            hidden += box.contains(measures->coordsToPixels(it->key, it->value)) ? 1 : 0;
        QCOMPARE(hidden, 0);
        QVERIFY(v.chart->rect().contains(box.toRect()));
        control<QCheckBox>(*v.form, names::ContactsBox)->setChecked(true);
        v.chart->replot();
        QCOMPARE(test::chartTexts(*v.chart).size(), 6);
        QVERIFY2(test::overlappingTexts(*v.chart).isEmpty(),
                 qPrintable(test::overlappingTexts(*v.chart).join(QStringLiteral(", "))));
        control<QCheckBox>(*v.form, names::ContactsBox)->setChecked(false);
        QCOMPARE(control<QWidget>(*v.form, names::ContactsBox)->geometry(), contactsPlace);

        // The comparison takes the analysed sequence with its clock set right:
        // a clock 23.7 s early is moved 23.7 s later.
        QTest::mouseClick(control<QToolButton>(*v.form, names::CompareButton), Qt::LeftButton);
        auto* compare = v.form->findChild<CompareWindow*>();
        QVERIFY(compare != nullptr);
        QTest::mouseClick(control<QPushButton>(*compare, names::CompareAddShownButton), Qt::LeftButton);
        QCOMPARE(compare->entries().size(), size_t(1));
        QVERIFY(qAbs(compare->entries()[0].shiftSeconds + ClockOffset) < 0.3);
        compare->close();

        // Another sequence: its own analysis, here the sentence that says why not.
        QVERIFY(v.form->showSequence(2));
        QVERIFY(analysed.wait(60000));
        QCOMPARE(v.chart->graphCount(), 1);
        QCOMPARE(v.texts(), QStringList{QStringLiteral("Aucune éclipse de Soleil connue le 20/04/2024.")});

        // Released: nothing is left over the chart.
        QTest::mouseClick(v.button, Qt::LeftButton);
        QCOMPARE(v.chart->axisRectCount(), 1);
        QVERIFY(v.texts().isEmpty());
        QCOMPARE(v.prompts.hemisphereQuestions.size(), 1);  // asked once
    }
};

QTEST_MAIN(TestViewerAnalysis)
#include "test_viewer_analysis.moc"
