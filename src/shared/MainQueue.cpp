#include "shared/MainQueue.h"

#include "platform/logging/Logger.h"

#include <QCoreApplication>
#include <QTimer>

#include <climits>
#include <cmath>

void runOnMain(double afterMilliseconds, std::function<void()> callback)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !callback) {
        logweave::uiLogger().warning(QStringLiteral("runOnMain: no application, callback dropped"));
        return;
    }
    int milliseconds = 0;
    if (std::isfinite(afterMilliseconds) && afterMilliseconds > 0)
        milliseconds = afterMilliseconds >= double(INT_MAX) ? INT_MAX : int(std::trunc(afterMilliseconds));
    // Start the timer on the main thread: a QTimer cannot start in a thread without an event loop.
    QMetaObject::invokeMethod(
        app,
        [app, milliseconds, callback = std::move(callback)]() mutable {
            QTimer::singleShot(milliseconds, Qt::PreciseTimer, app, std::move(callback));
        },
        Qt::QueuedConnection);
}
