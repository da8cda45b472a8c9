#include "ui/kit/views/ModalPresentation.h"

#include "ui/kit/views/NSViewControllerBase.h"

#include <QPointer>

namespace {
QPointer<NSViewControllerBase> &mainContent()
{
    static QPointer<NSViewControllerBase> controller;
    return controller;
}
} // namespace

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
    const NSViewControllerBase *content = mainContent().data();
    if (!content)
        return false;
    const QList<QWidget *> presented = content->presentedViewControllers();
    for (const QWidget *controller : presented) {
        for (const QMetaObject *meta = controller->metaObject(); meta; meta = meta->superClass()) {
            const QLatin1String name(meta->className());
            if (name == QLatin1String("ModalViewController") ||
                name.endsWith(QLatin1String("::ModalViewController")))
                return true;
        }
    }
    return false;
}
