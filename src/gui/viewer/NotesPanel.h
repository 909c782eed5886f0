#pragma once
// The notes of the shown sequence beside the viewer's chart ("Notes" below
// it shows them): their list,
// adding one at a time (the chart's right click, "Ajouter une note…") or an
// interval (Shift and a drag, or "Intervalle" then a drag), editing its text,
// deleting it, "Exclure de l'analyse"; and their drawing on the chart. Each
// change is written at once to the recording's notes file; a write that
// fails is said, the notes stay here and are written again at the next
// change and before the window lets them go.

#include "core/files/NotesKeeper.h"
#include "core/files/RecordingNotes.h"
#include "gui/chart/NotesOverlay.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QCustomPlot;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kavorn {

class NoteMarking;
class Prompts;

class NotesPanel : public QWidget {
    Q_OBJECT
public:
    NotesPanel(QWidget* parent, Prompts& prompts, QCustomPlot& chart);
    ~NotesPanel() override;

    // Takes the notes of the recording at `recordingPath` from the notes file
    // beside it. One that cannot be read is said, with its line; the
    // recording is shown without notes and the file is left as it is.
    void openRecording(const QString& recordingPath);
    // Shows the notes of `sequence`, whose readings cover `span` on the
    // chart's time axis; nothing: no sequence is shown. The chart is not redrawn.
    void showSequence(int sequence, std::optional<AxisSpan> span);
    // Before the notes are let go (another file, the window closed): writes
    // them again when a write failed and, if it fails again, asks whether to
    // try again, leave them or stay. False: the user stays.
    bool settle();

    // A note at `seconds` on the time axis, or over [from, to]; the text is
    // asked first, and nothing is added when the user cancels.
    void addNoteAt(double seconds);
    void addInterval(double from, double to);

    const NotesKeeper& keeper() const { return m_keeper; }
    // The notes of one sequence, in the file's order.
    RecordingNotes notesOf(int sequence) const;
    // The notes of the shown sequence as drawn, in time order.
    const std::vector<DrawnNote>& drawn() const { return m_drawn; }
    // The chart's right-click menu and its "Ajouter une note…".
    QMenu* chartMenu() const { return m_chartMenu; }
    // "Notes", for the strip below the chart: shows or hides the panel,
    // which is hidden at first so that the chart opens at its full width.
    QToolButton* showButton() const { return m_showButton; }
    QAction* addAction() const { return m_addAction; }

signals:
    // The notes of the shown sequence changed (added, edited, deleted, excluded).
    void notesChanged();

private:
    void layOut();
    void wire();
    void refresh();
    void updateButtons();
    void tellState();
    // The index in the keeper's notes of the selected row, if any.
    std::optional<std::size_t> selectedNote() const;
    std::optional<QString> askText(const QString& title, const QString& shown);
    void addNote(RecordingNote note);
    void editSelected();
    void deleteSelected();
    void setSelectedExcluded(bool exclude);
    void told(const Result<>& written);

    Prompts& m_prompts;
    QCustomPlot& m_chart;
    NotesKeeper m_keeper;
    NotesOverlay m_overlay;
    NoteMarking* m_marking = nullptr;  // the chart's mouse for notes
    int m_sequence = -1;
    std::optional<AxisSpan> m_span;
    std::vector<DrawnNote> m_drawn;
    std::vector<std::size_t> m_rows;  // the keeper's index of each row
    double m_menuSeconds = 0;         // where the chart's menu was asked

    QTreeWidget* m_list = nullptr;
    QPushButton* m_intervalButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QCheckBox* m_excludeBox = nullptr;
    QLabel* m_stateLabel = nullptr;
    QToolButton* m_showButton = nullptr;
    QMenu* m_chartMenu = nullptr;
    QAction* m_addAction = nullptr;
};

}  // namespace kavorn
