/*
 * Shows a popover while the button is highlighted and swallows mouse and key input. A highlight
 * change dispatches the show or close request, and showPopover then fills in the text and width
 * before placing the popover under the button.
 */
#include "ui/kit/buttons/TooltipHoverButton.h"

#include "ui/kit/buttons/TooltipPopover.h"

#include <QKeyEvent>
#include <QMouseEvent>

TooltipHoverButton::TooltipHoverButton(QWidget *parent) : HoverableButton(parent)
{
    setHoverCursor(QCursor(Qt::ArrowCursor));
    setFocusPolicy(Qt::NoFocus);
}

void TooltipHoverButton::setPopoverMessage(const QString &message, std::optional<qreal> widthOverride)
{
    m_popoverMsg = message;
    m_popoverWidthOverride = widthOverride;
}

void TooltipHoverButton::setPopoverState(std::optional<PopoverState> state)
{
    m_popoverState = state;
}

void TooltipHoverButton::configurePopover(TooltipPopover *popover)
{
    // Has to be set before the popover is shown, because its show event reads the behaviour to
    // decide whether to watch for outside clicks.
    popover->setBehavior(TooltipPopover::Behavior::Transient);
}

void TooltipHoverButton::showPopover(QObject *sender)
{
    const QString text = tooltipText();
    if (!canShow(sender, text))
        return;
    TooltipPopover *shown = popover();
    shown->setText(text, Qt::AlignLeft);
    // A state's width wins over the override: alwaysOn gives 188 even if 240 was passed with the
    // message. The width must be set before showBelow, which sizes and centres by it.
    if (m_popoverState)
        shown->setContentWidth(PopoverStates::size(*m_popoverState).width());
    else if (m_popoverWidthOverride)
        shown->setContentWidth(*m_popoverWidthOverride);
    shown->showBelow(this);
}

void TooltipHoverButton::highlightDidChange()
{
    HoverableButton::highlightDidChange();
    if (highlight())
        dispatchShowPopover();
    else
        dispatchClosePopover();
}

void TooltipHoverButton::mousePressEvent(QMouseEvent *event)
{
    // The base class is not called, so no press or click starts here, and accepting keeps the
    // event from the parent widget.
    event->accept();
}

void TooltipHoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TooltipHoverButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void TooltipHoverButton::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}
