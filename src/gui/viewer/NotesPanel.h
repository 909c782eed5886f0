#pragma once
// The notes of the shown sequence beside the viewer's chart ("Notes" below
// it shows them): their list,
// adding one at a time (the chart's right click, "Ajouter une note…") or an
// interval (Shift and a drag, or "Intervalle" then a drag), editing its text,
// deleting it, "Exclure de l'analyse"; and their drawing on the chart. The
// notes are the shown recording's: each change is written at once to its
// notes file; a write that fails is said, the notes stay and are written
// again at the next change and before the window lets them go.

#include "core/files/RecordingNotes.h"
#include "gui/chart/NotesOverlay.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace kavorn {

class Chart;
class NoteMarking;
class Prompts;
class ShownRecording;

class NotesPanel : public QWidget {
    Q_OBJECT
public:
    NotesPanel(QWidget* parent, Prompts& prompts, Chart& chart, ShownRecording& recording);
    ~NotesPanel() override;

    // Says why the notes file of a recording just opened could not be read
    // (`read` failed); the recording is shown without notes and the file is
    // left as it is.
    void tellUnread(const Result<>& read);
    // Before the notes are let go (another file, the window closed): writes
    // them again when a write failed and, if it fails again, asks whether to
    // try again, leave them or stay. False: the user stays.
    bool settle();

    // A note at `seconds` on the time axis, or over [from, to] (either
    // order); the text is asked first, and nothing is added when the user
    // cancels. An interval whose ends fall on one hundredth of a second,
    // the notes' finest time, is an instant.
    void addNoteAt(double seconds);
    void addInterval(double from, double to);

    // The notes of the shown sequence as drawn, in time order.
    const std::vector<DrawnNote>& drawn() const { return m_drawn; }
    // The chart's right-click menu and its "Ajouter une note…".
    QMenu* chartMenu() const { return m_chartMenu; }
    // "Notes", for the strip below the chart: shows or hides the panel,
    // which is hidden at first so that the chart opens at its full width.
    QToolButton* showButton() const { return m_showButton; }
    QAction* addAction() const { return m_addAction; }

private:
    // The sequence whose notes are shown and changed; -1: none.
    int sequence() const;
    void layOut();
    void layOutButtons(QVBoxLayout& column);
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
    ShownRecording& m_recording;
    NotesOverlay m_overlay;
    NoteMarking* m_marking = nullptr;  // the chart's mouse for notes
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
