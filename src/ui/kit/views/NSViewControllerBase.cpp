/*
 * Tracks the widgets a controller presents and runs its one-time load step. Presenting records a
 * widget, makes it a child, places it, raises it and then signals the change; dismissing drops the
 * record and hides or animates the widget, but neither deletes it nor changes its parent. The
 * records are QPointers, so a widget destroyed meanwhile counts as not presented.
 */
#include "ui/kit/views/NSViewControllerBase.h"

#include "platform/localization/UILocalizableObserver.h"

#include <QEvent>

NSViewControllerBase::NSViewControllerBase(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
}

// A localizable subclass unregisters itself: its observer part is destroyed before this base.
NSViewControllerBase::~NSViewControllerBase() = default;

AppRouterProtocol *NSViewControllerBase::appRouter() const
{
    return m_context.appRouter;
}

bool NSViewControllerBase::isPresenting(const QWidget *controller) const
{
    // An entry whose widget was destroyed reads as null, so without this test a null argument
    // could match it.
    if (!controller)
        return false;
    for (const QPointer<QWidget> &presented : m_presented) {
        if (presented.data() == controller)
            return true;
    }
    return false;
}

QList<QWidget *> NSViewControllerBase::presentedViewControllers() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &presented : m_presented) {
        if (presented)
            result.append(presented.data());
    }
    return result;
}

void NSViewControllerBase::presentViewController(QWidget *controller, const Animation &animate)
{
    if (!controller || isPresenting(controller))
        return;
    m_presented.removeAll(QPointer<QWidget>());
    m_presented.append(controller);
    // Must come before the show below, because setParent() hides the widget.
    if (controller->parentWidget() != this)
        controller->setParent(this);
    // An animation takes over both geometry and showing; nothing here does either for it.
    if (animate) {
        animate(controller, this);
    } else {
        controller->setGeometry(rect());
        controller->show();
    }
    controller->raise();
    // A presented controller may be deleted without being dismissed. Its entry is already null
    // when destroyed() is emitted, so listeners that ask for the list no longer find it.
    connect(controller, &QObject::destroyed, this, &NSViewControllerBase::presentedViewControllersChanged,
            Qt::UniqueConnection);
    Q_EMIT presentedViewControllersChanged();
}

void NSViewControllerBase::dismissViewController(QWidget *controller, const Animation &animate)
{
    if (!controller || !isPresenting(controller))
        return;
    m_presented.removeAll(QPointer<QWidget>(controller));
    m_presented.removeAll(QPointer<QWidget>());
    // Otherwise a later deletion of the dismissed controller would announce a change that did not
    // happen.
    disconnect(controller, &QObject::destroyed, this, &NSViewControllerBase::presentedViewControllersChanged);
    if (animate)
        animate(controller, this);
    else
        controller->hide();
    Q_EMIT presentedViewControllersChanged();
}

void NSViewControllerBase::viewDidLoad() {}

bool NSViewControllerBase::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Polish && !m_viewLoaded) {
        // Set before the call, so another polish event arriving during viewDidLoad() does not load
        // the view twice.
        m_viewLoaded = true;
        viewDidLoad();
        // The cast finds a subclass's observer part, which this base does not have. In this base's
        // constructor it would give null, as the subclass would not be built yet.
        if (auto *observer = dynamic_cast<linguaset::UILocalizableObserver *>(this))
            observer->startObserveLocalization(m_context.localizer);
    }
    return handled;
}
