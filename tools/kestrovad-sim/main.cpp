/*
 * Starts the simulated daemon: it reads the command line, loads a scenario, applies the overriding
 * options, starts the daemon and runs the Qt event loop until it is told to quit. The overrides
 * come before the daemon is built, because the scenario is handed to its constructor. Bad options
 * or an unreadable scenario exit with 2, and a daemon that cannot start exits with 1.
 */
#include "Scenario.h"
#include "SimDaemon.h"
#include "SimLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrovadsim;

namespace {
// Global because a signal handler receives no context: onSignal writes to end 1 and the event loop
// watches end 0.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Qt calls are not allowed inside a signal handler, but write() is. One byte is enough to wake
    // the event loop, which then does the quitting.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

QString defaultScenario()
{
    // applicationDirPath needs the application object, so this must not run before main has
    // created it. A file beside the program wins over the directory set at build time.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/scenarios/default.json");
    return QFileInfo::exists(beside) ? beside : QStringLiteral(KESTROVAD_SIM_SCENARIO_DIR "/default.json");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrovad-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in daemon that speaks the daemon protocol on a local socket."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption socketOption(
        QStringLiteral("socket"), QStringLiteral("Socket path to listen on."), QStringLiteral("PATH"));
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"),
                                            QStringLiteral("Scenario file (JSON)."), QStringLiteral("FILE"));
    const QCommandLineOption controlOption(QStringLiteral("control"),
                                           QStringLiteral("Accept control.* requests (tests only)."));
    const QCommandLineOption webPortOption(QStringLiteral("web-port"),
                                           QStringLiteral("Port of the web pages (default: the scenario's)."),
                                           QStringLiteral("PORT"));
    const QCommandLineOption offerOption(
        QStringLiteral("update-offer"),
        QStringLiteral("How the update package is offered: http (the scenario's default) or file."),
        QStringLiteral("HOW"));
    parser.addOptions({socketOption, scenarioOption, controlOption, webPortOption, offerOption});
    // Ends the program itself for --help, --version and unknown options.
    parser.process(app);

    if (!parser.isSet(socketOption) || parser.value(socketOption).isEmpty()) {
        simLog().error(QStringLiteral("--socket PATH is required"));
        return 2;
    }
    const QString scenarioPath =
        parser.isSet(scenarioOption) ? parser.value(scenarioOption) : defaultScenario();
    Scenario scenario;
    QString error;
    if (!Scenario::load(scenarioPath, &scenario, &error)) {
        simLog().error(QStringLiteral("Scenario: %1").arg(error));
        return 2;
    }
    if (parser.isSet(offerOption) &&
        !Scenario::parsePackageOffer(parser.value(offerOption), &scenario.packageOffer)) {
        simLog().error(QStringLiteral("--update-offer must be http or file"));
        return 2;
    }

    if (parser.isSet(webPortOption)) {
        bool ok = false;
        const uint port = parser.value(webPortOption).toUInt(&ok);
        // toUInt rejects text and negative numbers. Without the upper limit, 65536 would be cut to
        // 0 by the cast below.
        if (!ok || port > 65535) {
            simLog().error(QStringLiteral("--web-port: not a port number"));
            return 2;
        }
        scenario.webPort = quint16(port);
    }

    // The path is made absolute and tidied: run/../a.sock started from /tmp becomes /tmp/a.sock.
    SimDaemon daemon(scenario, {QDir::cleanPath(QFileInfo(parser.value(socketOption)).absoluteFilePath()),
                                parser.isSet(controlOption)});
    if (!daemon.start(&error)) {
        simLog().error(error);
        return 1;
    }
    simLog().info(QStringLiteral("Scenario %1 loaded").arg(scenarioPath));

    // SIGINT and SIGTERM end the event loop, so the socket file is removed on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        // The handlers are installed only once the pair exists, since they write to it. If
        // creating it fails, both signals keep their default action.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    // Writing to a client that has hung up then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return app.exec();
}
