#pragma once

// Steps the window tests against the stand-in daemon share beside SimLink: scenario edits and
// control requests on a connection of the test's own. Header-only.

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
