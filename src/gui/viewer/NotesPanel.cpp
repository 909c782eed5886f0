/*
 * Lists the shown sequence's notes, draws them on the chart and turns the user's gestures into
 * changes of the recording. Data goes one way round: a handler builds or copies a note and hands
 * it to the recording, and the recording's signals bring refresh(), which rebuilds the list, the
 * drawing and the buttons. The handlers therefore do not touch the list themselves. List rows are
 * in time order while the recording's notes have their own indices; m_rows translates between the
 * two and has to match the list whenever selectedNote() is called.
 */
#include "gui/viewer/NotesPanel.h"

#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/chart/Chart.h"
#include "gui/chart/NoteMarking.h"
#include "gui/viewer/ShownRecording.h"
#include "gui/viewer/ViewerRows.h"

#include "core/files/FileError.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <numeric>

namespace kavorn {

namespace {

const QString Title = QStringLiteral("Notes");
const QString TextQuestion = QStringLiteral("Texte de la note (par exemple « nuage », « C2 vu ») :");
constexpr int PanelWidth = 300;

// The order is that of the header labels in layOut(), whose resize loop also counts on the text
// being the fourth and last column.
enum Column { StartColumn, EndColumn, ExcludeColumn, TextColumn };

}  // namespace

NotesPanel::NotesPanel(QWidget* parent, Prompts& prompts, Chart& chart, ShownRecording& recording)
    : QWidget(parent), m_prompts(prompts), m_recording(recording), m_overlay(chart)
{
    setObjectName(names::NotesPanel);
    m_marking = new NoteMarking(chart.plot());
    // wire() connects the widgets that layOut() creates, and refresh() fills them, so the three
    // calls keep this order. The refresh also covers a recording that is already shown, for which
    // no signal will come.
    layOut();
    wire();
    refresh();
}

NotesPanel::~NotesPanel() = default;

void NotesPanel::layOut()
{
    setFixedWidth(PanelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);

    auto* title = new QLabel(QStringLiteral("<b>Notes de la séquence</b>"), this);
    column->addWidget(title);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(names::NotesList);
    m_list->setHeaderLabels(
        {QStringLiteral("Début TU"), QStringLiteral("Fin TU"), QStringLiteral("Exclure"), QStringLiteral("Note")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The times and the mark take what they need; the text gets the rest of
    // the narrow panel rather than a column off to the right.
    for (int times = 0; times < 3; ++times)
        m_list->header()->setSectionResizeMode(times, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    column->addWidget(m_list, 1);

    m_excludeBox = new QCheckBox(QStringLiteral("Exclure de l'analyse"), this);
    m_excludeBox->setObjectName(names::NoteExcludeBox);
    m_excludeBox->setToolTip(QStringLiteral("L'analyse de l'éclipse laisse de côté l'intervalle de cette note"));
    column->addWidget(m_excludeBox);
    layOutButtons(*column);

    // This button is handed out by showButton() and not added to the panel's layout: inside the
    // panel it would disappear with it and could not bring it back.
    m_showButton = new QToolButton(this);
    m_showButton->setObjectName(names::NotesButton);
    m_showButton->setText(Title);
    m_showButton->setCheckable(true);
    m_showButton->setToolTip(QStringLiteral("Afficher la liste des notes de la séquence, pour les modifier"));
    m_showButton->setFixedSize(m_showButton->sizeHint().expandedTo(viewer::ToolButtonSize));
    // Hidden to agree with the unchecked button, whose toggled signal sets the visibility from
    // then on.
    setVisible(false);

    m_chartMenu = new QMenu(this);
    m_chartMenu->setObjectName(names::NoteChartMenu);
    m_addAction = m_chartMenu->addAction(QStringLiteral("Ajouter une note…"));
}

// The note's buttons under the list, the hint and the state of the file.
void NotesPanel::layOutButtons(QVBoxLayout& column)
{
    auto* buttons = new QHBoxLayout;
    m_intervalButton = new QPushButton(QStringLiteral("Intervalle"), this);
    m_intervalButton->setObjectName(names::NoteIntervalButton);
    m_intervalButton->setCheckable(true);
    m_intervalButton->setToolTip(
        QStringLiteral("Enfoncé : glisser sur le graphique marque un intervalle (sinon : Maj + glisser)"));
    m_editButton = new QPushButton(QStringLiteral("Modifier…"), this);
    m_editButton->setObjectName(names::NoteEditButton);
    m_deleteButton = new QPushButton(QStringLiteral("Supprimer"), this);
    m_deleteButton->setObjectName(names::NoteDeleteButton);
    buttons->addWidget(m_intervalButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_deleteButton);
    column.addLayout(buttons);

    auto* hint = new QLabel(
        QStringLiteral("Clic droit sur le graphique : ajouter une note. Maj + glisser : marquer un intervalle."), this);
    hint->setWordWrap(true);
    column.addWidget(hint);
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(names::NotesStateLabel);
    m_stateLabel->setWordWrap(true);
    m_stateLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    column.addWidget(m_stateLabel);
}

void NotesPanel::wire()
{
    connect(m_showButton, &QToolButton::toggled, this, &QWidget::setVisible);
    connect(m_marking, &NoteMarking::pointChosen, this, [this](double seconds, QPoint globalPos) {
        // popup() returns at once and the action fires later, so the time under the click is kept
        // until then.
        m_menuSeconds = seconds;
        m_chartMenu->popup(globalPos);
    });
    connect(m_addAction, &QAction::triggered, this, [this] { addNoteAt(m_menuSeconds); });
    connect(m_marking, &NoteMarking::intervalMarked, this, &NotesPanel::addInterval);
    connect(m_intervalButton, &QPushButton::toggled, m_marking, &NoteMarking::setMarking);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &NotesPanel::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &NotesPanel::editSelected);
    connect(m_editButton, &QPushButton::clicked, this, &NotesPanel::editSelected);
    connect(m_deleteButton, &QPushButton::clicked, this, &NotesPanel::deleteSelected);
    // toggled is also emitted when code changes the box, not just on a click; updateButtons()
    // blocks it for that reason.
    connect(m_excludeBox, &QCheckBox::toggled, this, &NotesPanel::setSelectedExcluded);
    connect(&m_recording, &ShownRecording::shownChanged, this, &NotesPanel::refresh);
    connect(&m_recording, &ShownRecording::notesChanged, this, &NotesPanel::refresh);
}

void NotesPanel::tellUnread(const Result<>& read)
{
    if (!read)
        m_prompts.warn(Title, read.reason() + QStringLiteral(" L'enregistrement est affiché sans ses notes."));
}

int NotesPanel::sequence() const
{
    // A sequence without a reading of the day has no place for notes.
    return m_recording.shownSpan() ? m_recording.shownNumber() : -1;
}

bool NotesPanel::settle()
{
    // Each turn tries the write before asking anything. Success or Discard ends the loop with
    // true, Cancel returns false, and any other answer tries again. With nothing unsaved the user
    // is not asked at all.
    while (m_recording.notes().unsaved()) {
        const Result<> written = m_recording.saveNotesAgain();
        if (written)
            break;
        const SaveAnswer answer = m_prompts.askToSave(
            Title, written.reason()
                       + QStringLiteral("\nRéessayer d'enregistrer les notes ? « Ne pas enregistrer » "
                                        "abandonne les notes qui ne sont pas dans le fichier."));
        if (answer == SaveAnswer::Cancel)
            return false;
        if (answer == SaveAnswer::Discard) {
            // The notes go back to what the file holds (none, if it cannot be read).
            m_recording.reloadNotes();
            break;
        }
    }
    return true;
}

std::optional<QString> NotesPanel::askText(const QString& title, const QString& shown)
{
    return m_prompts.askText(title, TextQuestion, shown);
}

void NotesPanel::addNoteAt(double seconds)
{
    // Tested before the question, so that nobody types a text that could not be added.
    if (sequence() < 0 || !m_recording.notes().canChange())
        return;
    const std::optional<QString> text = askText(QStringLiteral("Ajouter une note"), QString());
    if (!text)
        return;
    // Without an end the note is an instant; it starts out not excluded from the analysis.
    addNote(RecordingNote{sequence(), timeOfDayOf(seconds), std::nullopt, false, *text});
}

void NotesPanel::addInterval(double from, double to)
{
    if (sequence() < 0 || !m_recording.notes().canChange())
        return;
    const std::optional<QString> text = askText(QStringLiteral("Marquer un intervalle"), QString());
    if (!text)
        return;
    // An end equal to the start would be read as running round the clock:
    // a whole day, which excluded would leave nothing to analyse.
    const qint32 start = timeOfDayOf(std::min(from, to));
    // A drag to the left gives from > to, so the two are put in order on the time axis before they
    // become times of day.
    const qint32 end = timeOfDayOf(std::max(from, to));
    // The converted times are compared, not the raw seconds: a drag from 100.001 to 100.002 has
    // two different ends, yet both fall on the same hundredth and the note becomes an instant.
    addNote(RecordingNote{sequence(), start, end != start ? std::optional<qint32>(end) : std::nullopt, false, *text});
}

void NotesPanel::addNote(RecordingNote note)
{
    told(m_recording.addNote(std::move(note)));
}

void NotesPanel::editSelected()
{
    const std::optional<std::size_t> index = selectedNote();
    if (!index)
        return;
    // A copy is edited and handed back whole, so the times and the exclusion stay as they were. An
    // unchanged text returns early and causes no write.
    RecordingNote note = m_recording.notes().notes()[*index];
    const std::optional<QString> text = askText(QStringLiteral("Modifier la note"), note.text);
    if (!text || *text == note.text)
        return;
    note.text = *text;
    told(m_recording.replaceNote(*index, std::move(note)));
}

void NotesPanel::deleteSelected()
{
    const std::optional<std::size_t> index = selectedNote();
    if (!index)
        return;
    told(m_recording.removeNote(*index));
}

void NotesPanel::setSelectedExcluded(bool exclude)
{
    const std::optional<std::size_t> index = selectedNote();
    // A box that already agrees with the note causes no write.
    if (!index || m_recording.notes().notes()[*index].exclude == exclude)
        return;
    RecordingNote note = m_recording.notes().notes()[*index];
    note.exclude = exclude;
    told(m_recording.replaceNote(*index, std::move(note)));
}

void NotesPanel::told(const Result<>& written)
{
    // Only a failure is told here; a change that succeeds shows through the recording's
    // notesChanged signal.
    if (!written)
        m_prompts.warn(Title, written.reason());
}

std::optional<std::size_t> NotesPanel::selectedNote() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const int row = m_list->indexOfTopLevelItem(selected.front());
    // The row is a place in the sorted list, not an index in the recording's notes: with m_rows
    // {4, 2}, row 0 is note 4. The bound covers a list and m_rows that differ in length.
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[std::size_t(row)];
}

void NotesPanel::refresh()
{
    // The selection follows the note it was on, wherever the note goes.
    const std::optional<std::size_t> selected = selectedNote();
    const RecordingNotes& notes = m_recording.notes().notes();
    const std::optional<AxisSpan> span = m_recording.shownSpan();
    // Cleared only after selectedNote() has been called above, since that call reads m_rows.
    m_rows.clear();
    m_drawn.clear();
    std::vector<PlacedNote> placed;
    // Without a span everything stays empty, and the draw() below is then given no notes.
    if (span) {
        for (std::size_t k = 0; k < notes.size(); ++k) {
            if (notes[k].sequence == m_recording.shownNumber())
                m_rows.push_back(k);
        }
        for (const std::size_t k : m_rows)
            placed.push_back(placeNote(notes[k], *span));
    }
    // Sorts positions rather than notes, because m_rows and placed run in parallel. With m_rows
    // {3, 5, 8} and starts {50, 20, 35}, order becomes {1, 2, 0} and the rows {5, 8, 3}. Notes
    // with equal starts keep the recording's order.
    std::vector<std::size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&placed](std::size_t a, std::size_t b) { return placed[a].start < placed[b].start; });

    // Clearing and selecting would emit itemSelectionChanged and run updateButtons() while m_rows
    // does not yet match the new items. It is called once below instead.
    const QSignalBlocker block(m_list);
    m_list->clear();
    std::vector<std::size_t> rows;
    for (const std::size_t i : order) {
        const std::size_t k = m_rows[i];
        const RecordingNote& note = notes[k];
        rows.push_back(k);
        m_drawn.push_back({placed[i].start, placed[i].end, note.isInterval(), note.exclude, note.text, NotesColour});
        // Constructing the item with the list appends it, so its row equals its position in rows.
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(StartColumn, noteTimeText(note.start));
        item->setText(EndColumn, note.end ? noteTimeText(*note.end) : QString());
        item->setText(ExcludeColumn, note.exclude ? QStringLiteral("oui") : QString());
        item->setText(TextColumn, NotesOverlay::labelOf(note.text));
        item->setToolTip(TextColumn, note.text);
        if (selected && k == *selected)
            item->setSelected(true);
    }
    // Replaced only now because the loop still reads the old order, and before updateButtons(),
    // which finds the selected note through it.
    m_rows = std::move(rows);
    m_overlay.draw(m_drawn);
    updateButtons();
    tellState();
}

void NotesPanel::updateButtons()
{
    const bool canChange = sequence() >= 0 && m_recording.notes().canChange();
    // Adding needs only a sequence whose notes can change; editing, deleting and excluding also
    // need a selected row.
    const bool chosen = canChange && selectedNote().has_value();
    m_addAction->setEnabled(canChange);
    m_intervalButton->setEnabled(canChange);
    m_editButton->setEnabled(chosen);
    m_deleteButton->setEnabled(chosen);
    m_excludeBox->setEnabled(chosen);
    // Without the blocker, clearing the box while an excluded note is selected but the notes
    // cannot change would reach setSelectedExcluded(false) and try to replace that note.
    const QSignalBlocker block(m_excludeBox);
    // chosen comes first so that selectedNote() is dereferenced only when it holds an index; with
    // no choice the box is unticked.
    m_excludeBox->setChecked(chosen && m_recording.notes().notes()[*selectedNote()].exclude);
    // This signal is left unblocked on purpose: it reaches setMarking(false), so a plain drag
    // stops marking intervals.
    if (!canChange && m_intervalButton->isChecked())
        m_intervalButton->setChecked(false);
}

void NotesPanel::tellState()
{
    const NotesKeeper& keeper = m_recording.notes();
    // A read failure takes precedence over unsaved notes, as the label holds one message at a
    // time.
    if (!keeper.readFailure().isEmpty())
        m_stateLabel->setText(keeper.readFailure());
    else if (keeper.unsaved())
        m_stateLabel->setText(QStringLiteral("Les notes ne sont pas enregistrées dans « %1 » : elles le seront à la "
                                             "prochaine modification.")
                                  .arg(shownPath(keeper.path())));
    else
        m_stateLabel->clear();
    // An empty label is hidden so that it takes no room in the column.
    m_stateLabel->setVisible(!m_stateLabel->text().isEmpty());
}

}  // namespace kavorn
