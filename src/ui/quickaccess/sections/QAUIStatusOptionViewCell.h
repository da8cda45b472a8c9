#pragma once

#include <QStyledItemDelegate>

// Paints one status row: its title at the left and, at the right, the posture badge (a coloured
// pill with its word) or the on/off indicator (a dot and its word).
class QAUIStatusOptionViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
