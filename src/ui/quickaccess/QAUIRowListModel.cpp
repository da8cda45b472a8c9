#include "ui/quickaccess/QAUIRowListModel.h"

void QAUIRowListModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_markedRow = -1;
    endResetModel();
}

const QAUIRowListModel::Row *QAUIRowListModel::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows.at(index);
}

void QAUIRowListModel::setMarkedRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        row = -1;
    if (row == m_markedRow)
        return;
    const int old = m_markedRow;
    m_markedRow = row;
    for (int changed : {old, row}) {
        if (changed >= 0)
            Q_EMIT dataChanged(index(changed), index(changed), {MarkedRole});
    }
}

void QAUIRowListModel::setHoverColor(int row, const QColor &color)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).hoverColor == color)
        return;
    m_rows[row].hoverColor = color;
    Q_EMIT dataChanged(index(row), index(row));
}

int QAUIRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QAUIRowListModel::data(const QModelIndex &index, int role) const
{
    const Row *entry = index.isValid() ? row(index.row()) : nullptr;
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
