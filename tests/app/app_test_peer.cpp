// A second process for the tests: hands a URL or an activation to a running instance, runs
// the tray application's entry, dies through std::terminate with the exception handler set, or
// floods a local socket with idle connections.
#include "app/ExceptionHandler.h"
#include "app/SingleInstanceChannel.h"
#include "app/TrayApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Opens count connections to the socket and holds them (sending nothing) until standard input
// closes. Prints "ready <opened>" once every attempt has been made.
int flood(const char *path, int count)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    int opened = 0;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        // A full backlog makes connect wait; do not wait for ever.
        timeval limit{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            ++opened;
        else
            ::close(fd);
    }
    std::printf("ready %d\n", opened);
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}

// An exception nobody can handle ends in std::terminate.
void failHard()
{
    try {
        throw std::runtime_error("peer failure");
    } catch (...) {
        std::terminate();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The tray application itself, with the remaining words as its launch words (without the
    // command line's reading of them: the peer links no command line).
    if (argc >= 2 && std::strcmp(argv[1], "tray") == 0)
        return runTrayApplication(argc - 1, argv + 1, TrayLaunchWords{});

    if (argc >= 4 && std::strcmp(argv[1], "flood") == 0)
        return flood(argv[2], std::atoi(argv[3]));

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"handover" && args.size() >= 3) {
        std::optional<QString> url;
        if (args.size() >= 4)
            url = args.at(3);
        switch (SingleInstanceChannel::handOver(args.at(2), url)) {
        case SingleInstanceChannel::HandOverResult::delivered:
            return 0;
        case SingleInstanceChannel::HandOverResult::noInstance:
            return 2;
        case SingleInstanceChannel::HandOverResult::failed:
            return 3;
        case SingleInstanceChannel::HandOverResult::refused:
            return 4;
        case SingleInstanceChannel::HandOverResult::unanswered:
            return 5;
        case SingleInstanceChannel::HandOverResult::unreachable:
            return 6;
        }
    }
    if (args.value(1) == u"terminate") {
        ExceptionHandler::shared().setLogSink([](const QString &line) {
            std::fprintf(stdout, "%s\n", qUtf8Printable(line));
            std::fflush(stdout);
        });
        ExceptionHandler::shared().initUncaughtExceptionsHandling([](const QString &, const QString &name) {
            std::fprintf(stdout, "reported %s\n", qUtf8Printable(name));
            std::fflush(stdout);
        });
        failHard();
    }
    return 64;
}
