// A tray instance for "exit": answers the quit request on the instance socket, closes the socket
// at once and ends its process a while later, as the tray does after its shutdown steps. Its
// argument is the application ID whose instance it is.

#include "app/SingleInstanceChannel.h"
#include "shared/SingleInstanceClient.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString applicationID = QString::fromLocal8Bit(argv[1]);
    auto channel = std::make_unique<SingleInstanceChannel>(SingleInstanceClient::socketPath(applicationID),
                                                           SingleInstanceClient::lockPath(applicationID));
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
