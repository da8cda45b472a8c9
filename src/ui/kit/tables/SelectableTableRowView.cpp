/*
 * Paints a row's selection in the delegate's own colour and lets the standard delegate draw the
 * content over it. paint goes through drawSelection, which other delegates can call for the same
 * fill.
 */
#include "ui/kit/tables/SelectableTableRowView.h"

#include "ui/kit/tables/HoverableCellView.h"

#include <QAbstractItemView>
#include <QPainter>

SelectableTableRowView::SelectableTableRowView(QObject *parent) : QStyledItemDelegate(parent) {}

QRectF SelectableTableRowView::selectionRect(const QRectF &bounds) const
{
    if (!m_spacing)
        return bounds;
    // Half the spacing comes off each side: bounds (0, 0, 100, 20) with spacing 4 by 2 give (2, 1,
    // 96, 18).
    return QRectF(bounds.x() + m_spacing->width() / 2, bounds.y() + m_spacing->height() / 2,
                  bounds.width() - m_spacing->width(), bounds.height() - m_spacing->height());
}

void SelectableTableRowView::drawSelection(QPainter *painter, const QRectF &bounds) const
{
    // The same fill as a cell's hover look, in the selection's colour.
    HoverableCellView::drawHover(painter, selectionRect(bounds), m_selectedColor, m_cornerRadius);
}

void SelectableTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Without an item view in the option, the selected state alone decides.
    const bool selectionShown = !view || view->selectionMode() != QAbstractItemView::NoSelection;
    if ((option.state & QStyle::State_Selected) && selectionShown)
        drawSelection(painter, QRectF(option.rect));
    // Otherwise the style would paint its own highlight over the fill.
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
}
