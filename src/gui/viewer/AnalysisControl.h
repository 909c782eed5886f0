#pragma once
// The viewer's "Analyse" button: while it is down, the shown sequence is
// compared with the eclipse of its day (EclipseAnalysis.h) and the result
// drawn over the chart (AnalysisOverlay.h). The analysis of a long sequence
// takes up to a second: it runs on a thread of its own on a copy of the
// measures, so the window answers meanwhile and may even load another file.

#include "core/analysis/EclipseAnalysis.h"
#include "gui/jobs/BackgroundJob.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QCustomPlot;
class QToolButton;
class QWidget;

namespace kavorn {

class AnalysisOverlay;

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

    AnalysisControl(QWidget* panel, QCustomPlot& chart, HemispheresSources hemispheres);
    ~AnalysisControl() override;

    QToolButton* button() const { return m_button; }

    // The stretches the shown sequence's notes leave out of the analysis.
    void setExcludedSource(std::function<ExcludedSpans()> source) { m_excludedSource = std::move(source); }
    // The notes changed: the shown analysis is made again when the stretches
    // they leave out are no longer those it left out.
    void notesChanged();

    // The viewer shows another sequence (or none): the overlay goes, and
    // the new sequence is analysed when the button is down.
    void sequenceShown(const SequenceStore& store, const SequenceInfo* sequence);

    bool running() const { return m_analysis.running(); }
    // The analysis drawn, if any.
    const EclipseAnalysis* shown() const { return m_shown.get(); }

signals:
    // An analysis has been drawn (or its problem told).
    void analysed();

private:
    void toggled(bool down);
    void start();
    // The curve could not tell the hemispheres: true when the user gave them
    // and the analysis starts again under them.
    bool askedHemispheres(const EclipseAnalysis& result);
    void finish(quint64 generation, std::optional<EclipseAnalysis> result);

    QCustomPlot& m_chart;
    std::unique_ptr<AnalysisOverlay> m_overlay;
    HemispheresSources m_hemispheres;
    QToolButton* m_button = nullptr;

    // The sequence shown: its header and a copy of its measures, taken
    // when it is analysed.
    const SequenceStore* m_store = nullptr;
    const SequenceInfo* m_sequence = nullptr;

    quint64 m_generation = 0;  // counts the sequences shown: a late result of an older one is dropped
    bool m_again = false;      // another analysis is wanted once the running one ends
    std::function<ExcludedSpans()> m_excludedSource;
    ExcludedSpans m_excludedUsed;           // by the last analysis started
    std::optional<Hemispheres> m_answered;  // the user's answer for the sequence shown
    std::shared_ptr<const EclipseAnalysis> m_shown;
    // Works on its own copy of the measures; destroyed first, it waits for
    // the analysis under way (a second or so).
    BackgroundJob<EclipseAnalysis> m_analysis{QThread::LowPriority};
};

}  // namespace kavorn
