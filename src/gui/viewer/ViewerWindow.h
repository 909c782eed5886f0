#pragma once
// The viewer window: plots the measures of a converted file one sequence at
// a time, light value against time of day, with the sequence's header lines
// above the chart. What it shows is the shown recording's (ShownRecording.h);
// the window reads the file into it and draws its sequence.

#include "core/eclipse/SequenceContacts.h"
#include "core/files/SequenceStore.h"
#include "gui/chart/ChartExport.h"
#include "gui/chart/ChartExporter.h"
#include "gui/chart/SequenceChart.h"
#include "gui/viewer/ShownRecording.h"

#include <QString>
#include <QWidget>

#include <qcustomplot.h>

#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QHideEvent;
class QIODevice;

namespace kavorn {

class AnalysisControl;
class ChartView;
class NotesPanel;
class SequenceCaption;
class ViewerTools;
class Prompts;

class ViewerWindow : public QWidget {
    Q_OBJECT

public:
    // Give the main window as parent: the viewer stays a window of its own
    // but does not keep the program running once the main window is closed.
    explicit ViewerWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Opens the converted file for reading; a plain file when not set (tests
    // give a file that breaks while read).
    std::function<std::unique_ptr<QIODevice>(const QString& path)> fileOpener;

    // Path of the converted file to show; set by the conversion.
    QString convertedFileName() const { return m_convertedFileName; }
    void setConvertedFileName(const QString& path) { m_convertedFileName = path; }

    // Reads the converted file, lists its sequences and shows sequence 1 (or
    // the first listed one when there is no sequence 1). Returns false when
    // the file could not be read whole or holds no measure; the user has
    // then been told why.
    bool loadConvertedFile();

    // Shows sequence n in the labels and the chart. A number that names no
    // listed sequence changes nothing and returns false.
    bool showSequence(int n);

    // Shows the window, brings it to the front and loads the file.
    void showAndLoad();

    // Fits both axes to the whole shown sequence.
    void showWholeSequence();

    // Writes the chart as shown to a PNG file; false if it could not be written.
    bool exportPng(const QString& path);

    // Writes the chart, at the given size, to a PNG or PDF file; false if it
    // could not be written (the user has been told).
    bool exportImage(const QString& path, ImageFormat format, ImageSize size);

    // Writes the shown sequence as "hh:mm:ss.zzz;light" lines (time of day
    // in universal time, in the sequence's order); false if no sequence is
    // shown or the file could not be written (the user has been told).
    bool exportCsv(const QString& path);

    // Where the window was last left, in the settings.
    static const QString GeometryKey;
    static const QString MaximizedKey;

    int shownSequence() const { return m_recording.shownNumber(); }
    const SequenceStore& store() const { return m_recording.store(); }
    const ShownRecording& recording() const { return m_recording; }
    // The notes of the file, beside the chart.
    NotesPanel* notes() const { return m_notes; }
    // Writes again the notes whose write failed, asking the user when it
    // fails again; false when the user wants to stay.
    bool settleNotes();

    // The clock offset the analysis found for the shown sequence, once the
    // analysis of this very sequence is drawn (seconds, positive when its
    // curve comes late).
    std::optional<double> shownClockOffset() const { return m_recording.shownClockOffset(); }

signals:
    // "Comparer…" was pressed.
    void comparisonWanted();
    // Another sequence is shown, or the shown one has been analysed.
    void shownSequenceChanged();

protected:
    void hideEvent(QHideEvent* event) override;
    // Notes whose write failed are offered again before the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void wire();
    void setupChart();
    void showNoSequence();
    QString suggestedExportName(const QString& suffix) const;
    // The remembered hemispheres, or the user's answer (then remembered).
    std::optional<Hemispheres> hemispheres();
    void reportError(const QString& text);

    Prompts& m_prompts;
    QString m_convertedFileName;
    ShownRecording m_recording;  // what is shown; the parts below observe it

    SequenceCaption* m_caption = nullptr;  // above the chart
    QCustomPlot* m_chart = nullptr;
    ViewerTools* m_tools = nullptr;                  // below it
    AnalysisControl* m_analysis = nullptr;           // the "Analyse" button and its overlay
    NotesPanel* m_notes = nullptr;                   // right of the chart
    std::unique_ptr<SequenceChart> m_sequenceChart;  // what is drawn on m_chart
    std::unique_ptr<ChartView> m_view;               // how it answers the mouse
    std::unique_ptr<ChartExporter> m_exporter;
};

}  // namespace kavorn
