#pragma once

#include "ui/kit/animators/TransitionAnimator.h"
#include "ui/router/screens/ContentController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The page of a window's chosen tab inside its content view, one page at a time, presented
// through the kit's TransitionAnimator: a page put in place fades in over kFadeSeconds, a page
// taken out fades out over the same time where it stood. The content view lies beside the
// window's menu bar and places the page through its layout, so no offsets apply. The page's
// controller hears that its page will appear, did appear and will disappear; a tab without a
// controller or view shows an empty panel of its own instead. A controller that is a QObject and
// is gone by the time its page leaves is not told.
template <typename Tab> class TabPageHost
{
public:
    static constexpr double kFadeSeconds = 0.1;

    // The view the pages go into; set once the frame is built.
    void setContentView(QWidget *contentView) { m_contentView = contentView; }

    std::optional<Tab> tab() const { return m_tab; }
    QWidget *view() const { return m_view.data(); }
    // The page of tab is in place.
    bool shows(Tab tab) const { return m_tab == tab && m_view; }

    // Puts the page of tab in place of the one shown (call clear() first). beforeAppear runs with
    // the controller used (none for the empty panel) before it hears that its page appeared.
    // Returns that controller.
    appnav::ContentController *show(Tab tab, appnav::ContentController *controller,
                                    const std::function<void(appnav::ContentController *)> &beforeAppear = {})
    {
        QWidget *page = controller ? controller->view() : nullptr;
        if (!page) {
            controller = nullptr;
            page = emptyPage(tab);
        }
        if (controller)
            controller->viewWillAppear();
        m_transition.animatePresentation(page, m_contentView);
        m_view = page;
        m_tab = tab;
        m_controller = controller;
        m_controllerObject = dynamic_cast<QObject *>(controller);
        m_controllerIsObject = m_controllerObject != nullptr;
        if (beforeAppear)
            beforeAppear(controller);
        if (controller)
            controller->viewDidAppear();
        return controller;
    }

    // Takes the shown page out: its controller hears it will disappear, the page fades out.
    void clear()
    {
        const bool alive = !m_controllerIsObject || m_controllerObject;
        if (m_controller && m_view && alive)
            m_controller->viewWillDisappear();
        m_controller = nullptr;
        m_controllerObject.clear();
        m_controllerIsObject = false;
        if (m_view)
            m_transition.animateDismissal(m_view, m_contentView);
        m_view.clear();
        m_tab.reset();
    }

private:
    // A page that is not built yet: an empty panel in its place.
    QWidget *emptyPage(Tab tab)
    {
        QPointer<QWidget> &empty = m_emptyPages[int(tab)];
        if (!empty) {
            empty = new QWidget(m_contentView);
            empty->setObjectName(QStringLiteral("emptyPage%1").arg(int(tab)));
        }
        return empty;
    }

    TransitionAnimator m_transition{0.0, 0.0, kFadeSeconds, kFadeSeconds};
    QWidget *m_contentView = nullptr;
    QPointer<QWidget> m_view;
    appnav::ContentController *m_controller = nullptr;
    // Tells when a page controller that is a QObject is gone (the router tears down first).
    QPointer<QObject> m_controllerObject;
    bool m_controllerIsObject = false;
    std::optional<Tab> m_tab;
    QHash<int, QPointer<QWidget>> m_emptyPages;
};
