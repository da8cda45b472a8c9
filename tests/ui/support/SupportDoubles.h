/*
 * Stands in for the daemon and the logs folder, so that a test decides what the support tab is
 * told and can read back what it asked for. A collection stays open until the test calls answer,
 * which makes the time between request and result testable. Plain fields set the replies, and
 * lists record the calls in order.
 */
#pragma once

#include "services/support/LogsFolder.h"
#include "services/support/SupportActions.h"

#include <QList>

// The daemon's side of the support tab, answered by the test.
class FakeSupportActions : public SupportActions
{
public:
    ZQAppConfig config;
    bool enterprise = true;
    bool localLogs = true;
    bool resetHidden = false;
    QList<AnalyticsEvent> events;
    // One entry per started collection, so the size doubles as the number of requests.
    QList<std::optional<QString>> collectFolders;
    // Open completions, oldest first.
    QList<std::function<void(const CollectionResult &)>> pending;
    int stops = 0;

    ZQAppConfig appConfig() const override { return config; }
    bool isEnterpriseAccount() const override { return enterprise; }
    bool isLocalLogsCollectionEnabled() const override { return localLogs; }
    bool isResetAgentHidden() const override { return resetHidden; }
    void sendAnalytics(const AnalyticsEvent &event) override { events << event; }
    void collectLogsAndStats(const std::optional<QString> &logsFolder,
                             std::function<void(const CollectionResult &)> completion) override
    {
        collectFolders << logsFolder;
        pending << std::move(completion);
    }
    void stopCollectLogsAndStats() override { ++stops; }

    // Answers the oldest open collection.
    void answer(const CollectionResult &result)
    {
        // The completion leaves the list before it runs, so it may start another collection. With
        // nothing open, the call does nothing.
        if (!pending.isEmpty())
            pending.takeFirst()(result);
    }
};

// A logs folder that is always the given path (or refused), and records what was revealed.
class FakeLogsFolder : public LogsFolderAccess
{
public:
    std::optional<QString> path = QStringLiteral("/home/ada/Documents/Tessel Vyse Logs");
    QStringList revealed;
    QStringList withApplicationLogs;

    std::optional<QString> prepare(QString *failure) override
    {
        // The reason is written just when the test has cleared the path and the caller passed
        // somewhere to put it.
        if (!path && failure)
            *failure = QStringLiteral("refused");
        return path;
    }
    bool reveal(const QString &folder) override
    {
        revealed << folder;
        return true;
    }
    void addApplicationLogs(const QString &folder) override { withApplicationLogs << folder; }
};
