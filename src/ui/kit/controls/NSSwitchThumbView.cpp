/*
 * Paints the layer background first and then, if the line is visible, a circle over it.
 */
#include "ui/kit/controls/NSSwitchThumbView.h"

#include <QPainter>

NSSwitchThumbView::NSSwitchThumbView(QWidget *parent) : NSViewLayerBacked(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NSSwitchThumbView::paintEvent(QPaintEvent *event)
{
    NSViewLayerBacked::paintEvent(event);
    // The default line colour is transparent, so no outline is drawn until a colour is set.
    if (m_lineColor.alpha() == 0 || m_lineWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_lineColor, m_lineWidth));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inside the edge: a height of 16 gives radius 7.5 around (8, 8).
    const qreal radius = height() / 2.0 - 0.5;
    painter.drawEllipse(QPointF(height() / 2.0, height() / 2.0), radius, radius);
}
