/*
 * Shows one page widget at a time in a stacked layout, making each page when its index is first
 * shown and keeping it in m_pages under its identifier. setSelectedIndex() switches at once, while
 * navigateTo() wraps the switch in the two transition hooks and keeps the destination in
 * m_transitionTarget, which is -1 when nothing is running. Both paths end in showSelected().
 */
#include "ui/kit/controls/NSPageController.h"

#include <QKeyEvent>
#include <QStackedLayout>

NSPageController::NSPageController(const ViewContext &context, QWidget *parent)
    : NSViewControllerBase(context, parent)
{
    m_pageView = new QWidget(this);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_stack = new QStackedLayout(m_pageView);
    m_stack->setContentsMargins(0, 0, 0, 0);
}

NSPageController::~NSPageController() = default;

void NSPageController::setArrangedObjectCount(int count)
{
    m_count = qMax(count, 0);
    // removeWidget() leaves the page a child of m_pageView and deleteLater() waits for the event
    // loop, so the page is hidden here to vanish at once.
    for (const QPointer<QWidget> &page : std::as_const(m_pages)) {
        if (page) {
            m_stack->removeWidget(page);
            page->hide();
            page->deleteLater();
        }
    }
    m_pages.clear();
    // With index 3 selected, a new count of 2 selects 0. A count of 0 also gives 0, and
    // showSelected() then returns early.
    if (m_selectedIndex >= m_count)
        m_selectedIndex = 0;
    showSelected();
}

void NSPageController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_count)
        return;
    m_selectedIndex = index;
    showSelected();
}

QWidget *NSPageController::selectedViewController() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_count)
        return nullptr;
    return m_pages.value(identifierForObject(m_selectedIndex)).data();
}

void NSPageController::showSelected()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_count)
        return;
    const QString identifier = identifierForObject(m_selectedIndex);
    // The pointer is null both for a page never made and for one destroyed since, so either is
    // made anew.
    QPointer<QWidget> page = m_pages.value(identifier);
    if (!page) {
        page = viewControllerForIdentifier(identifier);
        if (!page)
            page = new QWidget;
        m_pages.insert(identifier, page);
        m_stack->addWidget(page);
    }
    m_stack->setCurrentWidget(page);
}

void NSPageController::navigateForward()
{
    navigateTo(m_selectedIndex + 1);
}

void NSPageController::navigateBack()
{
    navigateTo(m_selectedIndex - 1);
}

void NSPageController::navigateTo(int index)
{
    if (index < 0 || index >= m_count || index == m_selectedIndex || m_transitionTarget >= 0)
        return;
    pageControllerWillStartLiveTransition();
    // Set only after the will-start hook, which still sees the old selection, and before the
    // did-end hook, so that hook can call completeTransition() itself. The call below then finds
    // -1 and does nothing.
    m_transitionTarget = index;
    pageControllerDidEndLiveTransition();
    completeTransition();
}

void NSPageController::completeTransition()
{
    if (m_transitionTarget < 0)
        return;
    m_selectedIndex = m_transitionTarget;
    m_transitionTarget = -1;
    showSelected();
}

void NSPageController::keyPressEvent(QKeyEvent *event)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        // Right-to-left layout swaps the keys: there Right gives true != true, which is false, and
        // moves back.
        const bool forward = (event->key() == Qt::Key_Right) != rightToLeft;
        if (forward)
            navigateForward();
        else
            navigateBack();
        event->accept();
        return;
    }
    NSViewControllerBase::keyPressEvent(event);
}
