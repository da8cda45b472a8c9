/*
 * Turns pointer entry and exit into calls of the virtual setHighlight(), which stores the value
 * and then informs the delegate, the signal and highlightDidChange(), in that order.
 */
#include "ui/kit/views/HoverableNSView.h"

#include "ui/kit/views/ModalPresentation.h"

#include <QEnterEvent>

HoverableNSView::HoverableNSView(QWidget *parent) : QWidget(parent) {}

void HoverableNSView::setHighlight(bool highlight)
{
    // Compared before the store: setting the same value again still repaints and runs the hook,
    // but must not notify.
    const bool changed = m_highlight != highlight;
    m_highlight = highlight;
    update();
    if (changed) {
        if (HoverableNSViewDelegate *target = m_delegate.get())
            target->onHighlightChanged(highlight);
        Q_EMIT highlightChanged(highlight);
    }
    highlightDidChange();
}

void HoverableNSView::highlightDidChange()
{
    setCursor(m_highlight ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HoverableNSView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!isModalViewControllerPresented() && !m_highlight)
        setHighlight(true);
}

void HoverableNSView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No modal check here, so a highlight lit before a popover opened still goes out.
    if (m_highlight)
        setHighlight(false);
}
