// A tray instance for "exit": answers the quit request on the instance socket, closes the socket
// at once and ends its process a while later, as the tray does after its shutdown steps.

#include "app/SingleInstanceChannel.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto channel = std::make_unique<SingleInstanceChannel>(SingleInstanceChannel::defaultSocketPath());
    if (!channel->listen())
        return 2;
    std::puts("listening");
    std::fflush(stdout);
    QObject::connect(
        channel.get(), &SingleInstanceChannel::quitRequested, &app,
        [&app, &channel] {
            channel.reset();
            QTimer::singleShot(1500, &app, &QCoreApplication::quit);
        },
        Qt::QueuedConnection);
    return app.exec();
}
