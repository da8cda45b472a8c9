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
    highlightDidChange();
}

void HoverableCellView::highlightDidChange() {}

void HoverableCellView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_highlight)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hoverColor);
    if (m_cornerRadius != 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    } else {
        painter.drawRect(rect());
    }
}
