/*
 * Replaces what surrounds the update service in tests: activity monitors, the process table behind
 * meeting detection, session events, idle time and the daemon link. The doubles answer from public
 * fields that the test sets, and several count or store the calls made on them. Install requests,
 * and idle questions when asked to, are kept until the test answers them, so the test decides the
 * order of events.
 */
#pragma once

#include "platform/idle/IdleTimeSource.h"
#include "platform/session/SessionEventSource.h"
#include "services/updateservice/EventMonitorProtocol.h"
#include "services/updateservice/MeetingDetector.h"
#include "services/updateservice/UpdateDaemonLink.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// Event monitor driven by the test.
class FakeEventMonitor : public EventMonitorProtocol
{
public:
    explicit FakeEventMonitor(EventTypes types) : m_types(std::move(types)) {}

    EventTypes eventTypes() const override { return m_types; }
    void setOnActivityDetected(OnActivityDetected callback) override { m_callback = std::move(callback); }
    void startMonitoring() override
    {
        ++starts;
        running = true;
    }
    void stopMonitoring() override
    {
        ++stops;
        running = false;
    }

    // Does not look at running, so activity can also be raised on a stopped monitor; without a
    // callback nothing happens.
    void emitActivity(EventType type)
    {
        if (m_callback)
            m_callback(type);
    }

    // Repeated calls count too, while running shows only the last one.
    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    EventTypes m_types;
    OnActivityDetected m_callback;
};

// A process table of meeting applications with settable UDP socket counts.
struct FakeProcessTable
{
    struct Process
    {
        qint32 pid;
        QString executable;
        int udpSockets;
    };
    QList<Process> processes;
    int listCalls = 0;

    // The detector's functions keep a pointer to this table, so the table has to outlive the
    // detector and stay where it is. They read processes anew at each call, so later changes by
    // the test are seen.
    std::shared_ptr<MeetingDetector> detector()
    {
        return std::make_shared<MeetingDetector>(
            [this] {
                ++listCalls;
                QList<QVariantMap> list;
                for (const Process &process : processes)
                    list << QVariantMap{{QStringLiteral("pid"), process.pid},
                                        {QStringLiteral("executable"), process.executable}};
                // Entries without a path or pid are skipped.
                list << QVariantMap{{QStringLiteral("pid"), 77}};
                list << QVariantMap{{QStringLiteral("executable"), QStringLiteral("/opt/zoom/zoom")}};
                return list;
            },
            [this](qint32 pid, int family) {
                // Sockets are given for one family only, so a caller that adds up several families
                // gets udpSockets once.
                if (family != 2)
                    return 0;
                for (const Process &process : processes) {
                    if (process.pid == pid)
                        return process.udpSockets;
                }
                // A pid that is not in the table has no sockets.
                return 0;
            });
    }
};

// Session events raised by the test.
class FakeSessionEvents : public SessionEventSource
{
    Q_OBJECT

public:
    using SessionEventSource::SessionEventSource;
    bool isAvailable() const override { return true; }
    bool isScreenLocked() const override { return false; }
};

// Idle time answered by the test; none means unknown. With holdAnswers the answers wait
// until release(), like a desktop service that is slow to answer.
class FakeIdleTimeSource : public IdleTimeSource
{
public:
    QString name() const override { return QStringLiteral("fake"); }
    // Without holdAnswers the callback runs before this call returns, so callers must cope with an
    // answer that comes at once.
    void requestSessionIdleTime(Answer answer) override
    {
        ++calls;
        if (holdAnswers)
            held.push_back(std::move(answer));
        else
            answer(follow ? follow() : idle);
    }
    bool canTell() const override { return tells; }
    void release()
    {
        // Emptied before the callbacks run: one that asks again may add to held, which would break
        // a loop over held itself. Its new question then waits for the next release().
        std::vector<Answer> waiting;
        waiting.swap(held);
        // Held questions get the value idle has now, not the one from when they were asked; follow
        // is not used here.
        for (Answer &answer : waiting)
            answer(idle);
    }

    std::optional<std::chrono::milliseconds> idle;
    // When set, the idle time at each question (instead of idle).
    std::function<std::optional<std::chrono::milliseconds>()> follow;
    bool tells = true;
    bool holdAnswers = false;
    std::vector<Answer> held;
    int calls = 0;
};

// The daemon as the update service sees it; install requests wait for the test's answer.
class FakeDaemonLink : public UpdateDaemonLink
{
public:
    bool isSilentUpdateAvailable() const override { return silent; }
    bool isConnectedToVPN() const override
    {
        // Counts the checks made, which is why the counter is mutable.
        ++protectionReads;
        return vpn;
    }
    bool isWebGatewayEnabled() const override { return webGateway; }
    ZQAppConfig appConfig() const override { return config; }
    std::optional<QString> expectedPackageSha256() const override { return sha256; }
    std::optional<DowngradePrepareStatus> validateDowngradeTarget(const QString &) const override
    {
        // An empty result means the downgrade is allowed; a refusal gives the same status for any
        // version.
        return downgradeAllowed ? std::nullopt : std::optional(DowngradePrepareStatus::belowMinimumVersion);
    }
    QString minDowngradeTargetVersion() const override { return QStringLiteral("4.0.0"); }
    void prepareToInstallAppAutoUpdate(std::function<void(bool)> onCompleted) override
    {
        // Nothing is answered here; the test calls the stored function with true or false.
        installRequests << std::move(onCompleted);
    }
    void sendAnalytics(const AnalyticsEvent &event) override { analytics << event; }

    // The types in the order they were sent, for comparison with an expected list.
    QList<int> analyticsTypes() const
    {
        QList<int> types;
        for (const AnalyticsEvent &event : analytics)
            types << event.type;
        return types;
    }

    bool silent = true;
    bool vpn = false;
    bool webGateway = false;
    bool downgradeAllowed = true;
    std::optional<QString> sha256;
    ZQAppConfig config;
    mutable int protectionReads = 0;
    QList<std::function<void(bool)>> installRequests;
    QList<AnalyticsEvent> analytics;
};
