/*
 * Tests one flag at both wheel entry points, the viewport and the widget's own handler; ignoring
 * the event instead of accepting it lets Qt offer it to the parent.
 */
#include "ui/kit/views/DisabledScrollView.h"

#include <QWheelEvent>

DisabledScrollView::DisabledScrollView(QWidget *parent) : QScrollArea(parent) {}

bool DisabledScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel && !m_scrollEnabled) {
        event->ignore();
        return false;
    }
    return QScrollArea::viewportEvent(event);
}

void DisabledScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}
