#include "ui/kit/tables/SelectableTableRowView.h"

#include <QAbstractItemView>
#include <QPainter>

SelectableTableRowView::SelectableTableRowView(QObject *parent) : QStyledItemDelegate(parent) {}

QRectF SelectableTableRowView::selectionRect(const QRectF &bounds) const
{
    if (!m_spacing)
        return bounds;
    return QRectF(bounds.x() + m_spacing->width() / 2, bounds.y() + m_spacing->height() / 2,
                  bounds.width() - m_spacing->width(), bounds.height() - m_spacing->height());
}

void SelectableTableRowView::drawSelection(QPainter *painter, const QRectF &bounds) const
{
    const QRectF fill = selectionRect(bounds);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_selectedColor);
    if (m_cornerRadius != 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawRoundedRect(fill, m_cornerRadius, m_cornerRadius);
    } else {
        painter->drawRect(fill);
    }
    painter->restore();
}

void SelectableTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool selectionShown = !view || view->selectionMode() != QAbstractItemView::NoSelection;
    if ((option.state & QStyle::State_Selected) && selectionShown)
        drawSelection(painter, QRectF(option.rect));
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
}
