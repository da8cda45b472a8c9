#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The rows of one of the quick-access window's lists (service rows, network groups, submenu
// locations): a title, an icon and whether the row is marked selected. A long list (a group's
// locations) gives a count and a maker instead: only the rows read, the ones drawn, are made.
// Main thread.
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

    using RowMaker = std::function<Row(int)>;

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row; the marked row is cleared.
    void setRows(QList<Row> rows);
    // Replaces every row with count rows made on demand by make (row index in, row out).
    void setRows(int count, RowMaker make);
    // The rows given as a list; empty while they are made on demand.
    const QList<Row> &rows() const { return m_rows; }
    std::optional<Row> row(int index) const;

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
    int m_count = 0;
    RowMaker m_make;
    QHash<int, QColor> m_hoverColors; // rows made on demand: their own hover colours
    int m_markedRow = -1;
};
