/*
 * Reports a press in a fixed order: the base class accepts the event, the delegate is called if
 * one is set and still there, then clicked() is emitted.
 */
#include "ui/kit/views/ClickableView.h"

#include <QMouseEvent>

ClickableView::ClickableView(QWidget *parent) : DisabledView(parent) {}

void ClickableView::mousePressEvent(QMouseEvent *event)
{
    DisabledView::mousePressEvent(event);
    if (ClickableViewDelegate *target = m_delegate.get())
        target->onViewClick();
    Q_EMIT clicked();
}

void ClickableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}
