/*
 * Carries numbers between the list's model and the spin boxes shown over its cells. createEditor
 * makes a box with the model's limits and setEditorData fills it; each valueChanged emits
 * commitData, on which the view calls setModelData to write the number back. Those last two tell
 * the cases apart by the editor's type, not by the column, and leave other editors to the base
 * class.
 */
#include "gui/compare/CompareListDelegate.h"

#include "gui/compare/CompareListModel.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

namespace kavorn {

bool CompareListDelegate::isEdited(int column)
{
    return column == CompareListModel::SequenceColumn || column == CompareListModel::ShiftColumn;
}

QWidget* CompareListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (index.column() == CompareListModel::SequenceColumn) {
        auto* sequence = new QSpinBox(parent);
        // A QSpinBox stops at 99 by default, so without this range setEditorData would show
        // sequence 250 as 99.
        sequence->setRange(CompareListModel::LowestSequence, CompareListModel::HighestSequence);
        // Emitting a signal is not a const operation and createEditor is const, hence the cast.
        connect(sequence, &QSpinBox::valueChanged, this,
                [this, sequence] { emit const_cast<CompareListDelegate*>(this)->commitData(sequence); });
        return sequence;
    }
    if (index.column() == CompareListModel::ShiftColumn) {
        auto* shift = new QDoubleSpinBox(parent);
        shift->setRange(-CompareListModel::LongestShift, CompareListModel::LongestShift);
        shift->setDecimals(CompareListModel::ShiftDecimals);
        shift->setToolTip(CompareListModel::ShiftTip);
        connect(shift, &QDoubleSpinBox::valueChanged, this,
                [this, shift] { emit const_cast<CompareListDelegate*>(this)->commitData(shift); });
        return shift;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// The view calls this when the model reports a changed cell, thus also in the middle of a commit
// from this same editor. A setValue that signalled would then start another commit.
void CompareListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Shown without telling the list again what it already holds.
    const QSignalBlocker quiet(editor);
    if (auto* sequence = qobject_cast<QSpinBox*>(editor))
        sequence->setValue(index.data(Qt::EditRole).toInt());
    else if (auto* shift = qobject_cast<QDoubleSpinBox*>(editor))
        shift->setValue(index.data(Qt::EditRole).toDouble());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CompareListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (const auto* sequence = qobject_cast<QSpinBox*>(editor))
        model->setData(index, sequence->value());
    else if (const auto* shift = qobject_cast<QDoubleSpinBox*>(editor))
        model->setData(index, shift->value());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void CompareListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isEdited(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Under its spin box a number cell shows only its background: the
    // number is the spin box's to show.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text has to be cleared after initStyleOption, which fills it from the index.
    cell.text.clear();
    const QWidget* view = option.widget;
    // The option may come without a widget; the application's style then stands in.
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
}

}  // namespace kavorn
