#pragma once

#include <QStyledItemDelegate>

// Paints the network section's rows: the selected location (circular flag, name, and the state
// area, which shows the connection state at rest and a connect, disconnect or upgrade button under
// the pointer) and the two-text rows of public IP and time connected.
class QAUINetworkItemViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the state area's button sits in a row with these bounds (row coordinates).
    static QRectF buttonRect(const QRectF &row, const QString &title);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A row of two texts: a caption at the left and its value at the right.
class QAUINetworkStatusViewCell
{
public:
    static void paint(QPainter *painter, const QRectF &row, const QString &title, const QString &value);
};
