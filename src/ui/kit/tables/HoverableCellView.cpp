/*
 * Keeps a cell's highlight flag and paints the hover fill from it. setHighlight stores the flag
 * and schedules a repaint; paintEvent reads the flag later and fills through the static drawHover,
 * which needs no cell.
 */
#include "ui/kit/tables/HoverableCellView.h"

#include <QPainter>

HoverableCellView::HoverableCellView(QWidget *parent) : QWidget(parent)
{
    setCursor(m_hoveredCursor);
}

void HoverableCellView::setHoveredCursor(const QCursor &cursor)
{
    m_hoveredCursor = cursor;
    setCursor(cursor);
}

void HoverableCellView::setHighlight(bool highlight)
{
    m_highlight = highlight;
    update();
    // Called after the flag is stored, so an override that reads highlight() gets the new value.
    highlightDidChange();
}

void HoverableCellView::highlightDidChange() {}

void HoverableCellView::drawHover(QPainter *painter, const QRectF &bounds, const QColor &color,
                                  qreal cornerRadius)
{
    painter->save();
    // A pen would add an outline around the fill.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    if (cornerRadius != 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawRoundedRect(bounds, cornerRadius, cornerRadius);
    } else {
        painter->drawRect(bounds);
    }
    painter->restore();
}

void HoverableCellView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_highlight)
        return;
    QPainter painter(this);
    drawHover(&painter, QRectF(rect()), m_hoverColor, m_cornerRadius);
}
