/*
 * Shows the list model in a table and opens an editor on each number cell, first for the rows
 * already there, then for each batch the model reports as inserted.
 */
#include "gui/compare/CompareListView.h"

#include "gui/ObjectNames.h"
#include "gui/compare/CompareListDelegate.h"
#include "gui/compare/CompareListModel.h"

#include <QHeaderView>

namespace kavorn {

namespace {

constexpr int ListWidth = 400;

}  // namespace

CompareListView::CompareListView(CompareListModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setObjectName(names::CompareList);
    setModel(&model);
    setItemDelegate(new CompareListDelegate(this));
    horizontalHeader()->setSectionResizeMode(CompareListModel::FileColumn, QHeaderView::Stretch);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks and keys open no editor of their own; openEditors does it from code.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumWidth(ListWidth);
    // Rows already present will not send rowsInserted. An empty model gives 0 to -1, and the loop
    // does nothing.
    openEditors(0, model.rowCount() - 1);
    connect(&model, &CompareListModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { openEditors(first, last); });
}

void CompareListView::openEditors(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < CompareListModel::ColumnCount; ++column) {
            if (CompareListDelegate::isEdited(column))
                openPersistentEditor(m_model.index(row, column));
        }
    }
}

}  // namespace kavorn
