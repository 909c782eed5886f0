// The viewer's "Analyse" button on a made-up recording of the total eclipse
// of 8 April 2024 at Erie (support/RecordedEclipse.h): the fitted prediction,
// the residual strip and the text drawn over the chart, the analysis run
// while the window keeps answering, and the overlay gone when the button is
// released or another sequence is shown.

#include "gui/ObjectNames.h"
#include "gui/ViewerComparison.h"
#include "gui/chart/AnalysisOverlay.h"
#include "gui/compare/CompareWindow.h"
#include "gui/eclipse/RememberedHemispheres.h"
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
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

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

// An analysis of Erie's eclipse made up by hand, a reading a minute from
// C1 to C4, with one stretch left out by each of the three askers.
EclipseAnalysis handMadeAnalysis()
{
    EclipseAnalysis a;
    a.day = test::ErieEclipse::day();
    a.eclipse = eclipseOn(a.day);
    a.place = ObserverPlace{test::ErieEclipse::Latitude, test::ErieEclipse::Longitude, 0};
    a.predicted = computeLocalCircumstances(*a.eclipse, *a.place);
    a.fit.status = FitStatus::Converged;
    for (double t = a.secondsOf(*a.predicted.first); t < a.secondsOf(*a.predicted.last); t += 60) {
        a.times.push_back(t);
        a.lights.push_back(1000);
        a.fitted.push_back(1000);
        a.residuals.push_back(0);
        a.weights.push_back(1);
    }
    const double c1 = a.times.front();
    a.excluded = {{c1 + 600, c1 + 660, ExclusionSource::Option},
                  {c1 + 1200, c1 + 1500, ExclusionSource::Fit},
                  {c1 + 3000, c1 + 3100, ExclusionSource::Notes}};
    return a;
}

}  // namespace

class TestViewerAnalysis : public QObject {
    Q_OBJECT
private slots:
    void fittedCurveStripAndTextWhileTheWindowAnswers()
    {
        AnalysisViewer v;
        v.prompts.hemispheres = Hemispheres{true, false};  // for the contacts, further down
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
        // Nothing remembered: the curve tells north-west, and nobody is asked.
        QCOMPARE(a->hemispheresSource, HemispheresSource::Deduced);
        QVERIFY(!a->hemispheres.east && a->hemispheres.north);
        QVERIFY(v.prompts.hemisphereQuestions.isEmpty());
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
        QCOMPARE(v.prompts.hemisphereQuestions.size(), 1);  // by the contacts alone
    }

    // Each stretch the fit or the command line left out hatched across the
    // chart's height, over its times, named by who left it out; gone with
    // the analysis. Those of the notes are the notes' own bands (below).
    void excludedStretchesAreHatched()
    {
        QCustomPlot plot;
        plot.resize(800, 500);
        SequenceChart chart(plot);
        AnalysisOverlay overlay(chart);
        const EclipseAnalysis a = handMadeAnalysis();
        overlay.draw(a);
        plot.replot();
        const QList<QCPItemRect*> bands = test::chartItems<QCPItemRect>(plot);
        QCOMPARE(bands.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const ExcludedSpan& span = a.excluded[std::size_t(k)];
            QCOMPARE(bands[k]->brush().style(), Qt::BDiagPattern);
            QCOMPARE(bands[k]->topLeft->key(), span.from);
            QCOMPARE(bands[k]->bottomRight->key(), span.to);
            // Across the whole height (to the pixel: the rectangle's bottom is its last row).
            QVERIFY(qAbs(bands[k]->topLeft->pixelPosition().y() - plot.axisRect()->top()) <= 1);
            QVERIFY(qAbs(bands[k]->bottomRight->pixelPosition().y() - plot.axisRect()->bottom()) <= 1);
        }
        QVERIFY(bands[0]->brush().color() != bands[1]->brush().color());
        const QStringList texts = test::chartTexts(plot);
        for (const char* source : {"demandé", "ajustement"})
            QVERIFY2(texts.contains(QString::fromUtf8(source)), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!texts.contains(QStringLiteral("notes")));

        EclipseAnalysis failed = a;
        failed.outcome = failure(QStringLiteral("La courbe de lumière mesurée ne s'ajuste pas à celle de l'éclipse."));
        overlay.draw(failed);
        QVERIFY(test::chartItems<QCPItemRect>(plot).isEmpty());
        QCOMPARE(test::chartTexts(plot).size(), 1);
        overlay.draw(a);
        overlay.clear();
        QCOMPARE(plot.itemCount(), 0);
    }

    // Another file opened while "Analyse" is down, with a notes file beside
    // it that cannot be read: while that is said (a modal message, under
    // which the window's events go on turning), an analysis that finishes
    // and starts again must not reach back into the measures let go. None
    // runs until the new file's sequence is shown, and that one is analysed.
    void anotherFileOpenedUnderANotesWarningIsAnalysedAlone()
    {
        AnalysisViewer v;
        QVERIFY(v.form->loadConvertedFile());
        QSignalSpy analysed(v.analysis(), &AnalysisControl::analysed);
        QTest::mouseClick(v.button, Qt::LeftButton);
        QVERIFY(analysed.wait(60000));

        const QString other = v.dir.filePath(QStringLiteral("autre.csv"));
        QVERIFY(QFile::copy(v.form->convertedFileName(), other));
        QFile notes(v.dir.filePath(QStringLiteral("autre.notes.csv")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(
            "S\xC3\xA9quence;D\xC3\xA9"
            "but TU;Fin TU;Exclure;Note\r\n1;25:00:00;;non;?\r\n");
        notes.close();
        bool ranDuringWarning = false;
        int shownDuringWarning = 0;
        v.prompts.whileWarning = [button = v.button, form = v.form.get(), analysis = v.analysis(), &ranDuringWarning,
                                  &shownDuringWarning] {
            // The analysis is asked again, as one finishing would ask it.
            button->setChecked(false);
            button->setChecked(true);
            ranDuringWarning = analysis->running();
            shownDuringWarning = form->shownSequence();
        };
        v.form->setConvertedFileName(other);
        analysed.clear();
        QVERIFY(v.form->loadConvertedFile());
        QCOMPARE(v.prompts.warnings.size(), 1);
        QVERIFY(!ranDuringWarning);
        QCOMPARE(shownDuringWarning, -1);

        QVERIFY(analysed.wait(60000));
        const EclipseAnalysis* a = v.analysis()->shown();
        QVERIFY(a != nullptr);
        QCOMPARE(a->sequence, 1);
        QVERIFY2(a->ok(), qPrintable(a->reason()));
        QVERIFY(qAbs(a->fit.clockOffset - ClockOffset) < 0.3);
    }

    // A note left out of the analysis is hatched once: by the notes' own
    // band, under its label laid out with the others. The analysis, which
    // leaves its stretch out, draws no second band or label over it.
    void anExcludedNoteIsHatchedOnce()
    {
        AnalysisViewer v;
        const test::ErieEclipse erie;
        const int from = int(test::ErieEclipse::seconds(*erie.local.second)) - 900;
        const QString fromText = QTime(0, 0).addSecs(from).toString(QStringLiteral("hh:mm:ss"));
        const QString toText = QTime(0, 0).addSecs(from + 120).toString(QStringLiteral("hh:mm:ss"));
        QFile notes(v.dir.filePath(QStringLiteral("erie.notes.csv")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(
            "S\xC3\xA9quence;D\xC3\xA9"
            "but TU;Fin TU;Exclure;Note\r\n1;"
            + fromText.toLatin1() + ';' + toText.toLatin1() + ";oui;nuage\r\n");
        notes.close();
        v.form->resize(1004, 785);
        v.form->show();
        QVERIFY(v.form->loadConvertedFile());
        QSignalSpy analysed(v.analysis(), &AnalysisControl::analysed);
        QTest::mouseClick(v.button, Qt::LeftButton);
        QVERIFY(analysed.wait(60000));
        const EclipseAnalysis* a = v.analysis()->shown();
        QVERIFY(a != nullptr);
        QVERIFY2(a->ok(), qPrintable(a->reason()));
        QVERIFY(std::any_of(a->excluded.begin(), a->excluded.end(), [from](const ExcludedSpan& s) {
            return s.source == ExclusionSource::Notes && std::abs(s.from - from) < 1 && std::abs(s.to - from - 120) < 1;
        }));

        v.chart->replot();
        int over = 0;
        for (const QCPItemRect* band : test::chartItems<QCPItemRect>(*v.chart))
            over += band->topLeft->key() < from + 120 && band->bottomRight->key() > from ? 1 : 0;
        QCOMPARE(over, 1);
        const QStringList texts = v.texts();
        QCOMPARE(texts.count(QStringLiteral("nuage")), 1);
        QVERIFY2(!texts.contains(QStringLiteral("notes")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(test::overlappingTexts(*v.chart).isEmpty(),
                 qPrintable(test::overlappingTexts(*v.chart).join(QStringLiteral(", "))));
    }

    // A choice remembered still wins over the curve: north-east puts Erie in
    // Asia, at night.
    void rememberedHemispheresWin()
    {
        AnalysisViewer v;
        RememberedHemispheres::write(Hemispheres{true, true});
        QVERIFY(v.form->loadConvertedFile());
        QSignalSpy analysed(v.analysis(), &AnalysisControl::analysed);
        QTest::mouseClick(v.button, Qt::LeftButton);
        QVERIFY(analysed.wait(60000));
        QCOMPARE(v.analysis()->shown()->hemispheresSource, HemispheresSource::Given);
        QCOMPARE(v.texts(), QStringList{QStringLiteral("L'éclipse du 08/04/2024 n'est pas visible de la position de "
                                                       "la séquence : le Soleil y reste sous l'horizon.")});
        QVERIFY(v.prompts.hemisphereQuestions.isEmpty());
        QSettings().remove(RememberedHemispheres::NorthKey);
        QSettings().remove(RememberedHemispheres::EastKey);
    }
};

QTEST_MAIN(TestViewerAnalysis)
#include "test_viewer_analysis.moc"
