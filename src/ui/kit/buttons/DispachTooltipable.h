#pragma once

#include "shared/Scheduler.h"
#include "ui/kit/buttons/PopoverState.h"

#include <QPointer>
#include <QString>

#include <optional>

class QWidget;
class TooltipPopover;

// Tooltip behaviour of the hover buttons: the popover opens 0.15 s after the highlight comes
// on and closes 0.15 s after it goes off; only the last of a quick series of changes counts.
class DispachTooltipable
{
public:
    static constexpr std::chrono::milliseconds kDelay{150};

    virtual ~DispachTooltipable();

    // Made on first use by makePopover().
    TooltipPopover *popover();
    bool hasPopover() const { return !m_popover.isNull(); }

    QString popoverMsg() const { return m_popoverMsg; }
    std::optional<PopoverState> popoverState() const { return m_popoverState; }

    // The pending delayed show or close, if any.
    Scheduler::Handle currentWorkItem() const { return m_currentWorkItem; }

    // The scheduler of the delayed show and close (the main one unless set).
    void setTooltipScheduler(Scheduler *scheduler) { m_scheduler = scheduler; }

    virtual TooltipPopover *makePopover();
    virtual void configurePopover(TooltipPopover *popover) = 0;
    // sender: the button; nothing shows when it is not a widget in a view hierarchy or the text is empty.
    virtual void showPopover(QObject *sender) = 0;
    virtual void closePopover();
    virtual void dispatchShowPopover();
    virtual void dispatchClosePopover();

protected:
    // The button the tooltip belongs to.
    virtual QWidget *tooltipOwner() = 0;
    // popoverMsg when there is no state, else the state's text.
    QString tooltipText() const;
    // The text is shown when the sender is still in a view hierarchy and the text is not empty.
    static bool canShow(QObject *sender, const QString &text);

    QString m_popoverMsg;
    std::optional<PopoverState> m_popoverState;

private:
    void dispatch(std::function<void()> task);

    QPointer<TooltipPopover> m_popover;
    Scheduler::Handle m_currentWorkItem;
    Scheduler *m_scheduler = nullptr;
};
