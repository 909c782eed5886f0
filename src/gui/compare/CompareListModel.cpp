/*
 * Stores the rows of the comparison list and tells the views what changed. Edits come in through
 * setData, which checks the number, stores it, then emits dataChanged and edited(). What the chart
 * made of a row comes in through showDrawn and showNotDrawn, which touch only the file column and
 * do not emit edited(), so showing a result is not taken for a new edit. Rows are added and
 * removed between the begin and end calls that keep views and indexes in step.
 */
#include "gui/compare/CompareListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace kavorn {

const QString CompareListModel::ShiftTip = QStringLiteral(
    "Secondes ajoutées à l'horloge de l'instrument pour cette séquence, "
    "avant l'alignement");

namespace {

QIcon swatchOf(const QColor& colour)
{
    QPixmap swatch(14, 14);
    swatch.fill(colour);
    return QIcon(swatch);
}

}  // namespace

// -3 becomes 0 and 12000 becomes 9999.
int CompareListModel::boundedSequence(int sequence)
{
    return std::clamp(sequence, LowestSequence, HighestSequence);
}

// Going through text yields the same double for any shift that reads the same to the hundredth,
// which lets setData compare with ==: 1.234 and 1.23 both give 1.23.
double CompareListModel::boundedShift(double seconds)
{
    // Rounded as a spin box of two decimals rounds what it is given.
    const double rounded = QString::number(seconds, 'f', ShiftDecimals).toDouble();
    return std::clamp(rounded, -LongestShift, LongestShift);
}

std::vector<CompareEntry> CompareListModel::entries() const
{
    std::vector<CompareEntry> list;
    list.reserve(m_rows.size());
    for (const Row& r : m_rows)
        list.push_back(r.entry);
    return list;
}

void CompareListModel::append(const CompareEntry& entry)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // Numbers out of range are brought within it here, whereas setData refuses them.
    m_rows.push_back({{entry.file, boundedSequence(entry.sequence), boundedShift(entry.shiftSeconds)},
                      QFileInfo(entry.file).fileName(),
                      std::nullopt});
    // This emits rowsInserted, on which the list view opens its spin boxes, so the row must be
    // complete by now.
    endInsertRows();
}

void CompareListModel::removeIf(const std::function<bool(const CompareEntry&)>& dropped)
{
    // Going from the last row up, a removal shifts only rows already examined.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (dropped(m_rows[size_t(row)].entry))
            removeRows(row, 1);
    }
}

bool CompareListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 rows, row 3 and count 2 pass, while count 3 is refused and nothing is removed.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    // The last row is inclusive: row 3 and count 2 announce rows 3 to 4.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

// The row must exist, as it is not checked. An unchanged name and colour send no signal, so
// showing the same result again costs the views nothing.
void CompareListModel::showDrawn(int row, const QString& name, const QColor& colour)
{
    Row& r = m_rows[size_t(row)];
    if (r.name == name && r.colour == colour)
        return;
    r.name = name;
    r.colour = colour;
    // No roles are named because the text and the swatch may both have changed.
    emit dataChanged(index(row, FileColumn), index(row, FileColumn));
}

void CompareListModel::showNotDrawn(int row)
{
    Row& r = m_rows[size_t(row)];
    if (!r.colour)
        return;
    r.colour.reset();
    emit dataChanged(index(row, FileColumn), index(row, FileColumn), {Qt::DecorationRole});
}

int CompareListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CompareListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CompareListModel::data(const QModelIndex& index, int role) const
{
    // Refuses invalid indexes, those of another model and those past the end, so the row below can
    // be used directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& r = m_rows[size_t(index.row())];
    switch (index.column()) {
        case FileColumn:
            if (role == Qt::DisplayRole)
                return r.name;
            if (role == Qt::ToolTipRole)
                return QDir::toNativeSeparators(r.entry.file);
            if (role == Qt::DecorationRole && r.colour)
                return swatchOf(*r.colour);
            break;
        case SequenceColumn:
            // The delegate fills its spin box from EditRole, so this role must return the number
            // as well.
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return r.entry.sequence;
            break;
        case ShiftColumn:
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return r.entry.shiftSeconds;
            if (role == Qt::ToolTipRole)
                return ShiftTip;
            break;
        default:
            break;
    }
    return {};
}

QVariant CompareListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case FileColumn:
            return QStringLiteral("Fichier");
        case SequenceColumn:
            return QStringLiteral("Séquence");
        case ShiftColumn:
            return QStringLiteral("Décalage (s)");
        default:
            return {};
    }
}

Qt::ItemFlags CompareListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != FileColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CompareListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    CompareEntry& e = m_rows[size_t(index.row())].entry;
    bool number = false;
    if (index.column() == SequenceColumn) {
        const int sequence = value.toInt(&number);
        // A number that bounding would alter is refused rather than corrected: 10000 would become
        // 9999, so the cell keeps its value.
        if (!number || sequence != boundedSequence(sequence))
            return false;
        if (sequence == e.sequence)
            return true;
        e.sequence = sequence;
    } else if (index.column() == ShiftColumn) {
        const double shift = value.toDouble(&number);
        if (!number || shift < -LongestShift || shift > LongestShift)
            return false;
        // Compared after rounding: with 1.23 held, 1.234 counts as accepted but unchanged, and no
        // signal goes out.
        if (boundedShift(shift) == e.shiftSeconds)
            return true;
        e.shiftSeconds = boundedShift(shift);
    } else {
        return false;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    // The value is stored and the views are told before this, so a slot may read entries() at
    // once.
    emit edited();
    return true;
}

}  // namespace kavorn
