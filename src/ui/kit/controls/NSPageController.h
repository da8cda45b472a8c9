#pragma once

#include "ui/kit/views/NSViewControllerBase.h"

#include <QHash>
#include <QPointer>
#include <QString>

class QStackedLayout;

// Pages through a list of arranged objects (positions 0 .. count - 1), one page view at a time.
// The subclass is its own delegate: it names each object's page (identifierForObject) and makes
// the page for a name (viewControllerForIdentifier); a page is made once per name and kept until
// the arranged objects change. Moving to another page is a live transition: the will-start hook
// runs on the page being left, the did-end hook on the new one (it may call completeTransition()
// itself; otherwise the transition completes after it). Left and Right move one page.
class NSPageController : public NSViewControllerBase
{
    Q_OBJECT

public:
    explicit NSPageController(const ViewContext &context, QWidget *parent = nullptr);
    ~NSPageController() override;

    int arrangedObjectCount() const { return m_count; }
    // New arranged objects: the pages made so far are dropped; the selection stays where it was
    // while it still names an object, else goes to the first.
    void setArrangedObjectCount(int count);

    int selectedIndex() const { return m_selectedIndex; }
    // Selects without a transition.
    void setSelectedIndex(int index);
    // The shown page; none without arranged objects.
    QWidget *selectedViewController() const;

    bool canNavigateForward() const { return m_selectedIndex + 1 < m_count; }
    bool canNavigateBack() const { return m_selectedIndex > 0; }
    // One page on or back with a live transition; nothing at the ends.
    void navigateForward();
    void navigateBack();
    // To any page with a live transition; nothing for the shown page or one out of range.
    void navigateTo(int index);

    // Where the pages are shown; the subclass places it in its layout.
    QWidget *pageView() const { return m_pageView; }

protected:
    virtual QString identifierForObject(int index) const = 0;
    virtual QWidget *viewControllerForIdentifier(const QString &identifier) = 0;
    virtual void pageControllerWillStartLiveTransition() {}
    virtual void pageControllerDidEndLiveTransition() {}
    // Shows the page the running transition goes to; nothing outside a transition.
    void completeTransition();

    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSelected();

    QWidget *m_pageView = nullptr;
    QStackedLayout *m_stack = nullptr;
    QHash<QString, QPointer<QWidget>> m_pages;
    int m_count = 0;
    int m_selectedIndex = 0;
    int m_transitionTarget = -1;
};
