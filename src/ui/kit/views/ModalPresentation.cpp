/*
 * Answers whether something modal is showing from two process-wide records: the list of popover
 * windows and the main content controller. Both hold QPointers, so a destroyed widget reads as
 * null and need not be unregistered.
 */
#include "ui/kit/views/ModalPresentation.h"

#include "ui/kit/views/NSViewControllerBase.h"

#include <QPointer>

namespace {
QPointer<NSViewControllerBase> &mainContent()
{
    static QPointer<NSViewControllerBase> controller;
    return controller;
}

QList<QPointer<QWidget>> &popoverWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
} // namespace

void ModalPopoverWindows::add(QWidget *window)
{
    QList<QPointer<QWidget>> &windows = popoverWindows();
    // Entries of destroyed windows are dropped on the next add; anyShown() merely skips them.
    windows.removeAll(QPointer<QWidget>());
    if (window && !windows.contains(QPointer<QWidget>(window)))
        windows.append(window);
}

bool ModalPopoverWindows::anyShown()
{
    for (const QPointer<QWidget> &window : popoverWindows()) {
        if (window && window->isVisible())
            return true;
    }
    return false;
}

void MainContentController::set(NSViewControllerBase *controller)
{
    mainContent() = controller;
}

NSViewControllerBase *MainContentController::get()
{
    return mainContent().data();
}

bool isModalViewControllerPresented()
{
    if (ModalPopoverWindows::anyShown())
        return true;
    const NSViewControllerBase *content = mainContent().data();
    if (!content)
        return false;
    const QList<QWidget *> presented = content->presentedViewControllers();
    for (const QWidget *controller : presented) {
        // Walks from the controller's own class up through its bases by name, so this code needs
        // no ModalViewController type. A namespaced class matches by its "::" suffix, while a name
        // like "MyModalViewController" does not match by itself, only through its base.
        for (const QMetaObject *meta = controller->metaObject(); meta; meta = meta->superClass()) {
            const QLatin1String name(meta->className());
            if (name == QLatin1String("ModalViewController") ||
                name.endsWith(QLatin1String("::ModalViewController")))
                return true;
        }
    }
    return false;
}
