#include "states/MainThreadQueue.h"

#include "platform/logging/Logger.h"

#include <QCoreApplication>
#include <QThread>

void postToMainThread(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !work) {
        logweave::uiLogger().warning(QStringLiteral("postToMainThread: no application, work dropped"));
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool isOnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
