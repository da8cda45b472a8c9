#include "states/MainThreadQueue.h"

#include "platform/logging/Logger.h"
#include "states/DaemonModel.h"

#include <QCoreApplication>
#include <QThread>

void postToMainThread(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !work) {
        logweave::uiLogger().warning(QStringLiteral("postToMainThread: no application, work dropped"));
        return;
    }
    // Work queued from the link's thread (a login or daemon event) finds the state read before it:
    // the state model merges no later change into one queued before this work.
    if (QThread::currentThread() != app->thread())
        DaemonModel::otherLinkHopQueued();
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool isOnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
