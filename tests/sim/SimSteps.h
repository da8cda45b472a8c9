#pragma once

// Steps the window tests against the stand-in daemon share: starting and stopping it around a
// test case, opening the GUI client's link, signing in, and control requests. Header-only: the
// window tests link the daemon link themselves; the harness library does not.

#include "SimHarness.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"

#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace simsteps {

using ScenarioEdit = std::function<void(QJsonObject &scenario)>;

// The daemon takes `ms` to connect.
inline ScenarioEdit connectDelay(int ms)
{
    return [ms](QJsonObject &scenario) {
        QJsonObject connection = scenario.value(QLatin1String("connection")).toObject();
        connection.insert(QStringLiteral("connectDelayMs"), ms);
        scenario.insert(QStringLiteral("connection"), connection);
    };
}

// The daemon starts signed in; `tweak` edits its state after that.
inline ScenarioEdit signedIn(std::function<void(QJsonObject &state)> tweak = {})
{
    return [tweak = std::move(tweak)](QJsonObject &scenario) {
        QJsonObject state = scenario.value(QLatin1String("state")).toObject();
        state.insert(QStringLiteral("isLoggedIn"), true);
        if (tweak)
            tweak(state);
        scenario.insert(QStringLiteral("state"), state);
    };
}

// Starts the sim with its control requests; once it listens, the link finds it through
// KESTROVAD_SOCKET.
inline std::unique_ptr<SimProcess> startForEnvironment(const ScenarioEdit &edit = {})
{
    auto sim = std::make_unique<SimProcess>(true, edit);
    if (sim->started())
        qputenv("KESTROVAD_SOCKET", sim->socketPath().toUtf8());
    return sim;
}

// The shared link's clients connect to that socket.
inline void useSocket(const QString &socketPath)
{
    daemonlink::DaemonLinkHub::shared().setOptionsFactory([socketPath](int) {
        daemonlink::DaemonClientOptions options;
        options.socketPath = socketPath;
        return options;
    });
}

// The end of a test case: the link lets go, the sim's log shows when a test failed, the sim stops.
inline void stop(std::unique_ptr<SimProcess> &sim)
{
    daemonlink::DaemonLinkHub::shared().reset();
    if (sim && QTest::currentTestFailed())
        qWarning().noquote() << "kestrovad-sim log:\n" << sim->log();
    sim.reset();
}

// Opens the GUI client's link; true once it is up within the time.
inline bool launchGuiClient(int timeoutMs = 5000)
{
    auto launched = std::make_shared<std::atomic<bool>>(false);
    KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false, [launched] { *launched = true; });
    return QTest::qWaitFor([launched] { return launched->load(); }, timeoutMs);
}

// Signs in with the scenario's demo management key; true once the daemon accepted it within the
// time.
inline bool signInWithDemoKey(int timeoutMs = 10000)
{
    auto proceeds = std::make_shared<std::atomic<int>>(-1);
    KestrovaXPC::loginUsingImplicitToken(QStringLiteral("acme"), QStringLiteral("ada.lovelace@acme.example"),
                                         QStringLiteral("acme-demo-management-key"), false,
                                         [proceeds](bool ok) { *proceeds = ok ? 1 : 0; });
    return QTest::qWaitFor([proceeds] { return proceeds->load() == 1; }, timeoutMs);
}

// A control request on a connection of its own; the answer, or {"failed": ...} (also when none
// came within the time).
inline QJsonObject call(daemonlink::DaemonClient &client, const QString &method,
                        const QJsonObject &params = {}, int timeoutMs = 5000)
{
    auto result = std::make_shared<std::optional<daemonlink::RequestOutcome>>();
    auto mutex = std::make_shared<std::mutex>();
    client.request(method, params, [result, mutex](const daemonlink::RequestOutcome &outcome) {
        std::lock_guard lock(*mutex);
        *result = outcome;
    });
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        {
            std::lock_guard lock(*mutex);
            if (*result)
                return (*result)->ok ? (*result)->result
                                     : QJsonObject{{QStringLiteral("failed"), (*result)->errorCode}};
        }
        QTest::qWait(10);
    }
    return {{QStringLiteral("failed"), QStringLiteral("no answer")}};
}

} // namespace simsteps
