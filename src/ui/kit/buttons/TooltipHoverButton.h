/*
 * Declares a button that reacts to highlighting instead of clicks: the hover base reports the
 * highlight, and the tooltip base supplies the popover handling that these overrides adapt.
 */
#pragma once

#include "ui/kit/buttons/DispachTooltipable.h"
#include "ui/kit/buttons/HoverableButton.h"

// An information icon with a tooltip (left-aligned, transient). Clicks do nothing.
class TooltipHoverButton : public HoverableButton, public DispachTooltipable
{
    Q_OBJECT

public:
    explicit TooltipHoverButton(QWidget *parent = nullptr);

    std::optional<qreal> popoverWidthOverride() const { return m_popoverWidthOverride; }

    void setPopoverMessage(const QString &message, std::optional<qreal> widthOverride = std::nullopt);
    void setPopoverState(std::optional<PopoverState> state);

    void configurePopover(TooltipPopover *popover) override;
    void showPopover(QObject *sender) override;

protected:
    QWidget *tooltipOwner() override { return this; }
    void highlightDidChange() override;
    // Its press handler never reaches the base class, so there is no pressed look to show.
    bool showsPressedState() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Used only when no popover state is set, since a state brings its own width.
    std::optional<qreal> m_popoverWidthOverride;
};
