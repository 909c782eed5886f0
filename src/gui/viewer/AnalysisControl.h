#pragma once
// The viewer's "Analyse" button: while it is down, the shown sequence is
// compared with the eclipse of its day (EclipseAnalysis.h) and the result
// drawn over the chart (AnalysisOverlay.h). The analysis of a long sequence
// takes up to a second: it runs on a thread of its own on a copy of the
// measures, so the window answers meanwhile and may even load another file.
// It reads the sequence to analyse from the shown recording each time it
// starts, and leaves the analysis drawn there.

#include "core/analysis/EclipseAnalysis.h"
#include "gui/jobs/BackgroundJob.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QToolButton;
class QWidget;

namespace kavorn {

class AnalysisOverlay;
class Chart;
class ShownRecording;

class AnalysisControl : public QObject {
    Q_OBJECT
public:
    // Where the hemispheres of the sequences' positions come from.
    struct HemispheresSources {
        // Those remembered or given; nothing: the curve tells them.
        std::function<std::optional<Hemispheres>()> known;
        // The user's answer when the curve cannot tell; nothing when the
        // user declined.
        std::function<std::optional<Hemispheres>()> ask;
    };

    AnalysisControl(QWidget* panel, Chart& chart, ShownRecording& recording, HemispheresSources hemispheres);
    ~AnalysisControl() override;

    QToolButton* button() const { return m_button; }

    bool running() const { return m_analysis.running(); }
    // The analysis drawn, if any.
    const EclipseAnalysis* shown() const;

signals:
    // An analysis has been drawn (or its problem told).
    void analysed();

private:
    // Another sequence is shown (or none): it is analysed when the button is down.
    void sequenceShown();
    // The notes changed: the shown analysis is made again when the stretches
    // they leave out are no longer those it left out.
    void notesChanged();
    // The recording's analysis is drawn, or its overlay goes.
    void drawShown();
    void toggled(bool down);
    void start();
    // The curve could not tell the hemispheres: true when the user gave them
    // and the analysis starts again under them.
    bool askedHemispheres(const EclipseAnalysis& result);
    void finish(quint64 generation, std::optional<EclipseAnalysis> result);

    Chart& m_chart;
    ShownRecording& m_recording;  // the sequence analysed and the analysis drawn
    std::unique_ptr<AnalysisOverlay> m_overlay;
    HemispheresSources m_hemispheres;
    QToolButton* m_button = nullptr;

    quint64 m_generation = 0;               // counts the sequences shown: a late result of an older one is dropped
    bool m_again = false;                   // another analysis is wanted once the running one ends
    ExcludedSpans m_excludedUsed;           // by the last analysis started
    std::optional<Hemispheres> m_answered;  // the user's answer for the sequence shown
    // Works on its own copy of the measures; destroyed first, it waits for
    // the analysis under way (a second or so).
    BackgroundJob<EclipseAnalysis> m_analysis{QThread::LowPriority};
};

}  // namespace kavorn
