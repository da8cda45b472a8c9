/*
 * Serves list rows from one of two sources: a stored list, or a maker function called on every
 * read. Whether m_make is set decides which one applies, and m_count holds the row count for both,
 * so range checks work without m_rows. Both setRows() overloads reset the whole model, dropping
 * the marked row and the hover colours.
 */
#include "ui/quickaccess/QAUIRowListModel.h"

#include <algorithm>

void QAUIRowListModel::setRows(QList<Row> rows)
{
    beginResetModel();
    // The count is taken before the list is moved from.
    m_count = int(rows.size());
    m_rows = std::move(rows);
    m_make = nullptr;
    m_hoverColors.clear();
    m_markedRow = -1;
    endResetModel();
}

void QAUIRowListModel::setRows(int count, RowMaker make)
{
    beginResetModel();
    m_rows.clear();
    // Without a maker no row could be built, so the count becomes 0, as it does for a negative
    // one.
    m_count = make ? std::max(count, 0) : 0;
    m_make = std::move(make);
    m_hoverColors.clear();
    m_markedRow = -1;
    endResetModel();
}

std::optional<QAUIRowListModel::Row> QAUIRowListModel::row(int index) const
{
    if (index < 0 || index >= m_count)
        return std::nullopt;
    if (!m_make)
        return m_rows.at(index);
    Row made = m_make(index);
    // A made row is not kept, so a colour set through setHoverColor() is laid over each fresh
    // copy.
    if (const auto color = m_hoverColors.constFind(index); color != m_hoverColors.cend())
        made.hoverColor = *color;
    return made;
}

void QAUIRowListModel::setMarkedRow(int row)
{
    // An index out of range clears the mark.
    if (row < 0 || row >= m_count)
        row = -1;
    if (row == m_markedRow)
        return;
    const int old = m_markedRow;
    m_markedRow = row;
    // Moving the mark from 2 to 5 signals both rows; from -1 to 5 only row 5.
    for (int changed : {old, row}) {
        if (changed >= 0)
            Q_EMIT dataChanged(index(changed), index(changed), {MarkedRole});
    }
}

void QAUIRowListModel::setHoverColor(int row, const QColor &color)
{
    // Compares with the colour the row has now, including one its maker gave, and stays silent if
    // nothing changes. The this-> is needed because the parameter hides the method.
    if (row < 0 || row >= m_count || this->row(row)->hoverColor == color)
        return;
    if (m_make)
        m_hoverColors.insert(row, color);
    else
        m_rows[row].hoverColor = color;
    Q_EMIT dataChanged(index(row), index(row));
}

int QAUIRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant QAUIRowListModel::data(const QModelIndex &index, int role) const
{
    const std::optional<Row> entry = index.isValid() ? row(index.row()) : std::nullopt;
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry->title;
    case KeyRole:
        return entry->key;
    case MarkedRole:
        return index.row() == m_markedRow;
    default:
        return {};
    }
}

Qt::ItemFlags QAUIRowListModel::flags(const QModelIndex &index) const
{
    // Rows act on a click; none stays selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
