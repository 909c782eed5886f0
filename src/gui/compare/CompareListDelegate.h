#pragma once
// Spin boxes for the comparison list's numbers, the sequence and the shift,
// within the ranges the list holds. Each step is written to the list at
// once, so the chart follows the mouse wheel or the arrows. The window keeps
// them open on every row (openPersistentEditor), as they are edited far
// more than read.

#include <QStyledItemDelegate>

namespace kavorn {

class CompareListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The columns that have a spin box.
    static bool isEdited(int column);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kavorn
