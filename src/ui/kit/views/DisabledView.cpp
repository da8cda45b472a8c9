/*
 * Accepts the mouse events it handles, which stops Qt from passing them on to the parent widget.
 */
#include "ui/kit/views/DisabledView.h"

#include <QMouseEvent>

DisabledView::DisabledView(QWidget *parent) : NSViewLayerBacked(parent)
{
    setCursor(Qt::ArrowCursor);
    // Without tracking, moves arrive only while a button is held; with it, plain hover moves are
    // swallowed too.
    setMouseTracking(true);
}

void DisabledView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void DisabledView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DisabledView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DisabledView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
