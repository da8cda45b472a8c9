/*
 * Adds a delayed tooltip to a button class given as Base, which must offer highlight(),
 * highlightDidChange() and hoverCursor() besides the usual QWidget handlers. A highlight change
 * queues a show or a close through DispachTooltipable; when the delay of a show ends, showPopover
 * fills the popover and places it. The text is read only then, so a message set during the delay
 * is the one shown.
 */
#pragma once

#include "ui/kit/buttons/DispachTooltipable.h"
#include "ui/kit/buttons/TooltipPopover.h"
#include "ui/kit/views/ModalPresentation.h"

#include <QMouseEvent>

// Tooltip behaviour shared by the hover buttons with a background: a centred tooltip held at
// popoverWidth, closed at once by a click (the click's action still goes out).
template <typename Base> class BgTooltipButton : public Base, public DispachTooltipable
{
public:
    // Without tracking, Qt sends move events only while a mouse button is held, and mouseMoveEvent
    // could not refresh the cursor on plain hovering.
    explicit BgTooltipButton(QWidget *parent = nullptr) : Base(parent) { this->setMouseTracking(true); }

    qreal popoverWidth() const { return m_popoverWidth; }

    void setPopoverMessage(const QString &message) { m_popoverMsg = message; }
    void setPopoverMessage(const QString &message, qreal width)
    {
        // The width outlives this message: a later call with text alone keeps it.
        m_popoverWidth = width;
        setPopoverMessage(message);
    }
    void setPopoverState(std::optional<PopoverState> state) { m_popoverState = state; }

    void configurePopover(TooltipPopover *popover) override
    {
        popover->setBehavior(TooltipPopover::Behavior::ApplicationDefined);
    }

    void showPopover(QObject *sender) override
    {
        const QString text = tooltipText();
        if (!canShow(sender, text))
            return;
        TooltipPopover *shown = popover();
        shown->setText(text, Qt::AlignHCenter);
        shown->setContentWidth(m_popoverWidth);
        shown->showBelow(this);
    }

protected:
    QWidget *tooltipOwner() override { return this; }

    void highlightDidChange() override
    {
        Base::highlightDidChange();
        if (this->highlight())
            dispatchShowPopover();
        else
            dispatchClosePopover();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        Base::mousePressEvent(event);
        closePopover();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        Base::mouseMoveEvent(event);
        if (!isModalViewControllerPresented() && this->isEnabled())
            this->setCursor(this->hoverCursor());
    }

private:
    qreal m_popoverWidth = 250;
};
