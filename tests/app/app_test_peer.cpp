// A second process for the tests: hands a URL or an activation to a running instance, runs
// the tray application's entry, or dies through std::terminate with the exception handler set.
#include "app/ExceptionHandler.h"
#include "app/SingleInstanceChannel.h"
#include "app/TrayApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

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
    // The tray application itself, with the remaining words as its launch words.
    if (argc >= 2 && std::strcmp(argv[1], "tray") == 0)
        return runTrayApplication(argc - 1, argv + 1);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"handover" && args.size() >= 3) {
        std::optional<QString> url;
        if (args.size() >= 4)
            url = args.at(3);
        switch (SingleInstanceChannel::handOver(args.at(2), url)) {
        case SingleInstanceChannel::HandOverResult::delivered: return 0;
        case SingleInstanceChannel::HandOverResult::noInstance: return 2;
        case SingleInstanceChannel::HandOverResult::failed: return 3;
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
