/*
 * Reads and changes the mark on one table row. The mark itself lives in the table's model, and
 * each query here first passes isValid(), which fails once the table is destroyed or the index
 * lies outside the current rows.
 */
#include "ui/quickaccess/QAUISelectableRow.h"

#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"

QAUISelectableRow::QAUISelectableRow(QAUIRowTableView *table, int row) : m_table(table), m_row(row) {}

bool QAUISelectableRow::isValid() const
{
    return m_table && m_row >= 0 && m_row < m_table->rowModel()->rowCount();
}

QRect QAUISelectableRow::globalRect() const
{
    if (!isValid())
        return {};
    const QRect local = m_table->visualRect(m_table->rowModel()->index(m_row));
    return QRect(m_table->viewport()->mapToGlobal(local.topLeft()), local.size());
}

bool QAUISelectableRow::isSelected() const
{
    return isValid() && m_table->rowModel()->markedRow() == m_row;
}

void QAUISelectableRow::setSelected(bool selected) const
{
    if (!isValid())
        return;
    QAUIRowListModel *model = m_table->rowModel();
    // Clearing touches the mark only if this row holds it: with row 3 marked, setSelected(false)
    // on row 1 leaves row 3 marked.
    if (selected)
        model->setMarkedRow(m_row);
    else if (model->markedRow() == m_row)
        model->setMarkedRow(-1);
}
