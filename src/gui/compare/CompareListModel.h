#pragma once
// The comparison list as a table: one row per sequence asked for, with its
// file (named by its legend once read, and drawn in its curve's colour), its
// sequence number and the seconds added to its instrument's clock. Numbers
// are held as the editors can show them: within their range, the shift to
// the hundredth.

#include "core/compare/Comparison.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kavorn {

class CompareListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, SequenceColumn, ShiftColumn, ColumnCount };

    static constexpr int LowestSequence = 0;
    static constexpr int HighestSequence = 9999;
    static constexpr double LongestShift = 86400;  // seconds, either way
    static constexpr int ShiftDecimals = 2;
    static const QString ShiftTip;

    using QAbstractTableModel::QAbstractTableModel;

    // The list as it stands, in order.
    std::vector<CompareEntry> entries() const;
    const CompareEntry& entry(int row) const { return m_rows[size_t(row)].entry; }
    void append(const CompareEntry& entry);
    // Takes out, in one pass, the rows `dropped` says so of.
    void removeIf(const std::function<bool(const CompareEntry&)>& dropped);

    // What the chart made of a row: its legend and colour when drawn, no
    // colour when not (the name it had stays).
    void showDrawn(int row, const QString& name, const QColor& colour);
    void showNotDrawn(int row);

    static int boundedSequence(int sequence);
    static double boundedShift(double seconds);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // A sequence number or a shift was changed through setData.
    void edited();

private:
    struct Row {
        CompareEntry entry;
        QString name;                  // the file's name, then its legend
        std::optional<QColor> colour;  // of its curve, when drawn
    };
    std::vector<Row> m_rows;
};

}  // namespace kavorn
