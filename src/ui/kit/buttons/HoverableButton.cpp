/*
 * Ties the highlight to the pointer: enter and leave events go through setHighlight, which stores
 * the value, repaints, calls the highlightDidChange hook and then signals.
 */
#include "ui/kit/buttons/HoverableButton.h"

#include "ui/kit/views/ModalPresentation.h"

#include <QEnterEvent>

HoverableButton::HoverableButton(QWidget *parent) : TintedImageButton(parent)
{
    setupTrackingArea();
}

void HoverableButton::setupTrackingArea()
{
    setAttribute(Qt::WA_Hover);
}

void HoverableButton::setHighlight(bool highlight)
{
    const bool changed = m_highlight != highlight;
    m_highlight = highlight;
    update();
    // Runs for an equal value too, whereas the signal needs a real change; overrides read
    // highlight(), so the store comes first.
    highlightDidChange();
    if (changed)
        Q_EMIT highlightChanged(highlight);
}

void HoverableButton::highlightDidChange()
{
    setCursor(m_highlight ? m_cursor : QCursor(Qt::ArrowCursor));
}

void HoverableButton::enterEvent(QEnterEvent *event)
{
    TintedImageButton::enterEvent(event);
    if (!isModalViewControllerPresented() && isEnabled() && !m_highlight)
        setHighlight(true);
}

void HoverableButton::leaveEvent(QEvent *event)
{
    TintedImageButton::leaveEvent(event);
    if (m_highlight)
        setHighlight(false);
}
