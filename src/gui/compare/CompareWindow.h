#pragma once
// The comparison window, opened from the viewer: a list of sequences from the
// open file and from other converted files, each drawn in its own colour on
// one chart, with the alignment and normalisation chosen for the chart and a
// clock shift per sequence. Files are read on a thread of their own, with
// progress shown and a way to stop; the list and the choices are remembered
// between runs.

#include "core/compare/CompareLoader.h"
#include "core/compare/Comparison.h"
#include "core/compare/ReadSequences.h"
#include "gui/chart/ChartFiles.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCustomPlot;
class QLabel;
class QPushButton;
class QTimer;

namespace kavorn {

class ChartExporter;
class ChartView;
class CompareChart;
class CompareChoices;
class CompareListModel;
class CompareListView;
class CompareReading;
class Prompts;

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompareWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // The sequence the viewer shows, which "Ajouter la séquence affichée"
    // adds, and the clock offset the eclipse analysis found for it, if the
    // viewer has analysed it (seconds, positive when its curve comes late).
    void setShownSequence(const QString& file, int sequence, std::optional<double> clockOffset = std::nullopt);

    // The list as it stands, in order.
    std::vector<CompareEntry> entries() const;
    void addEntry(const CompareEntry& entry);
    void removeEntry(int row);
    CompareSettings settings() const;
    void setAlignment(Alignment alignment);
    void setNormalisation(Normalisation normalisation);

    // Reads the files of the list not read yet and draws the chart; returns
    // at once, the reading going on on its own thread.
    void refresh();
    bool loading() const;
    // Stops the reading under way; what it read is dropped.
    void cancelLoading();

    const CompareChart& chart() const { return *m_chart; }
    QString problems() const;

    // Exports, as the viewer's: false when nothing is drawn or the file could
    // not be written (the user has been told).
    bool exportCsv(const QString& path);
    bool exportImage(const QString& path, ImageFormat format, ImageSize size = {});

    // Keys of the remembered choices (RememberedComparison.h).
    static const QString& EntriesKey;
    static const QString& AlignmentKey;
    static const QString& NormalisationKey;
    static const QString& ReferenceKey;

signals:
    // The chart was drawn again with what the list holds (after a reading).
    void chartUpdated();

private:
    void buildList();
    void buildChoices();
    void buildChart();
    QWidget* buildTools();
    void listChanged();
    void startLoading(const std::vector<CompareEntry>& missing);
    void loadingEnded(std::optional<LoadedComparison> result);
    void redraw();
    std::optional<Hemispheres> hemispheres();
    void remember() const;
    void restore();
    void warn(const QString& text);

    // The time shift a sequence starts with: the shown sequence's clock
    // offset taken back when the viewer's analysis found one, else 0.
    double initialShift(const QString& file, int sequence) const;

    Prompts& m_prompts;
    QString m_shownFile;
    std::optional<double> m_shownClockOffset;
    int m_shownSequence = -1;

    CompareListModel* m_model = nullptr;
    CompareListView* m_list = nullptr;
    QPushButton* m_addShownButton = nullptr;
    QPushButton* m_addFileButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    CompareChoices* m_choices = nullptr;
    QLabel* m_problemsLabel = nullptr;
    CompareReading* m_reading = nullptr;
    QCustomPlot* m_plot = nullptr;
    std::unique_ptr<CompareChart> m_chart;
    std::unique_ptr<ChartView> m_view;
    std::unique_ptr<ChartExporter> m_exporter;
    QLabel* m_cursorLabel = nullptr;
    QTimer* m_refreshTimer = nullptr;  // gathers the edits of a moment into one drawing

    ReadSequences m_read;
    QStringList m_shownProblems;

    bool m_refreshAgain = false;  // the list changed while it was being read
    bool m_restoring = false;
};

}  // namespace kavorn
