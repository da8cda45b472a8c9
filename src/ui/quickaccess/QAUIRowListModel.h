#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

// The rows of one of the quick-access window's small lists (service rows, network groups,
// submenu locations): a title, an icon and whether the row is marked selected. Main thread.
class QAUIRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row
    {
        QString title;
        NSImage icon;
        // What the row stands for (an item's name, a location's id).
        QString key;
        // The row's own hover colour; the table's when not valid.
        QColor hoverColor = {};
    };

    enum Role { KeyRole = Qt::UserRole + 1, MarkedRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row; the marked row is cleared.
    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    const Row *row(int index) const;

    // The row drawn selected (-1: none).
    int markedRow() const { return m_markedRow; }
    void setMarkedRow(int row);

    // Changes one row's hover colour.
    void setHoverColor(int row, const QColor &color);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Row> m_rows;
    int m_markedRow = -1;
};
