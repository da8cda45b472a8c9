/*
 * Runs tooltips through one slot of delayed work: a show and a close share m_currentWorkItem, so a
 * new request replaces the pending one. The popover is made on first use and kept for later ones.
 */
#include "ui/kit/buttons/DispachTooltipable.h"

#include "ui/kit/buttons/TooltipPopover.h"

#include <QWidget>

DispachTooltipable::~DispachTooltipable()
{
    // The queued task captures this, so it must not run once the object is gone.
    if (m_currentWorkItem)
        m_currentWorkItem->invalidate();
}

TooltipPopover *DispachTooltipable::popover()
{
    if (!m_popover)
        m_popover = makePopover();
    return m_popover;
}

TooltipPopover *DispachTooltipable::makePopover()
{
    auto *created = new TooltipPopover(tooltipOwner());
    configurePopover(created);
    return created;
}

void DispachTooltipable::closePopover()
{
    // Reads m_popover directly, because popover() would create one just to close it.
    if (m_popover && m_popover->isVisible())
        m_popover->close();
}

void DispachTooltipable::dispatchShowPopover()
{
    dispatch([this] { showPopover(tooltipOwner()); });
}

void DispachTooltipable::dispatchClosePopover()
{
    dispatch([this] { closePopover(); });
}

void DispachTooltipable::dispatch(std::function<void()> task)
{
    // Leaving 100 ms after entering drops the show due at 150 ms and queues a close for 250 ms.
    if (m_currentWorkItem)
        m_currentWorkItem->invalidate();
    Scheduler &scheduler = m_scheduler ? *m_scheduler : Scheduler::main();
    m_currentWorkItem = scheduler.scheduleAfter(kDelay, std::move(task), tooltipOwner());
}

QString DispachTooltipable::tooltipText() const
{
    return m_popoverState ? PopoverStates::text(*m_popoverState) : m_popoverMsg;
}

bool DispachTooltipable::canShow(QObject *sender, const QString &text)
{
    auto *button = qobject_cast<QWidget *>(sender);
    if (!button)
        return false;
    return button->parentWidget() && button->isVisible() && !text.isEmpty();
}
