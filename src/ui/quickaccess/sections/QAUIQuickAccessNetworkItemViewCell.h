#pragma once

#include <QStyledItemDelegate>

// Paints a recent-location row: circular flag, name and, while the row is highlighted, the
// connect button.
class QAUIQuickAccessNetworkItemViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the connect button sits in a row with these bounds (row coordinates).
    static QRectF connectButtonRect(const QRectF &row, const QString &title);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
