#pragma once

#include "ui/quickaccess/QAUIRowTableView.h"

#include <QPointer>
#include <QRect>

// One row of a quick-access list, as the networks submenu sees the group row it belongs to:
// where it is on screen and whether it is drawn selected.
class QAUISelectableRow
{
public:
    QAUISelectableRow() = default;
    QAUISelectableRow(QAUIRowTableView *table, int row);

    bool isValid() const;
    QAUIRowTableView *table() const { return m_table; }
    int row() const { return m_row; }
    // The row's rectangle in global coordinates; empty when the row is gone.
    QRect globalRect() const;
    bool isSelected() const;
    void setSelected(bool selected) const;

    friend bool operator==(const QAUISelectableRow &a, const QAUISelectableRow &b)
    {
        return a.m_table == b.m_table && a.m_row == b.m_row;
    }

private:
    QPointer<QAUIRowTableView> m_table;
    int m_row = -1;
};
