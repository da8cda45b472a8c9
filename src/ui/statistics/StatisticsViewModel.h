#pragma once

#include "services/statistics/StatisticsDataSource.h"
#include "shared/Scheduler.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace linguaset {
class Localizer;
}

// What the statistics page shows, and when to ask for it. While active it loads the connection
// details once (again on connection or settings changes), measures the device on every tick and
// latency until one measurement succeeds or three fail in a row. Answers that arrive after the
// situation changed are dropped (a generation counter; device answers also by request number).
// Main thread only.
class StatisticsViewModel : public QObject
{
    Q_OBJECT

public:
    // Replaces the "posture" row's value (and note) while the device is not compliant.
    struct PostureVerdict
    {
        QString value;
        std::optional<QString> reason;
        friend bool operator==(const PostureVerdict &, const PostureVerdict &) = default;
    };

    static constexpr std::chrono::milliseconds defaultTickInterval{3000};
    // A device measurement found outstanding this many times in a row is abandoned.
    static constexpr int abandonAfterSkippedTicks = 3;
    static constexpr int latencyAttemptLimit = 3;

    StatisticsViewModel(std::shared_ptr<StatisticsDataSource> dataSource, Scheduler &scheduler,
                        const linguaset::Localizer &localizer,
                        std::chrono::milliseconds tickInterval = defaultTickInterval,
                        QObject *parent = nullptr);
    ~StatisticsViewModel() override;

    const QList<DisplayRow> &connectionDetails() const { return m_connectionDetails; }
    const QList<DisplayCard> &liveStats() const { return m_liveStats; }
    LatencyState latency() const { return m_latency; }
    const QString &pageTitle() const { return m_pageTitle; }
    const QString &connectionDetailsTitle() const { return m_connectionDetailsTitle; }
    const std::optional<PostureVerdict> &postureVerdict() const { return m_postureVerdict; }

    bool isActive() const { return m_isActive; }
    // True while the polling timer runs.
    bool isPolling() const;
    bool isMeasurementUnavailable() const { return m_isMeasurementUnavailable; }
    int generation() const { return m_generation; }
    std::chrono::milliseconds tickInterval() const { return m_tickInterval; }

    void activate();
    void deactivate();
    void connectionStatusDidChange();
    void reloadConnectionDetailsIfActive();
    void setPostureVerdict(const std::optional<PostureVerdict> &verdict);
    void setTitles(const QString &pageTitle, const QString &connectionDetailsTitle);

Q_SIGNALS:
    // Each fires on every assignment of its property.
    void connectionDetailsChanged();
    void liveStatsChanged();
    void latencyChanged();
    void titlesChanged();

private:
    void setLatency(LatencyState state);
    void setLiveStats(QList<DisplayCard> cards);
    void rebuildRows();
    void ensureDefaultCards();
    void requestConnectionDetails();
    void handleConnectionDetails(const std::optional<QList<DisplayRow>> &rows, int generation);
    void startTickTimer();
    void stopTickTimer();
    void tick();
    void measureOS(bool forced);
    void handleLiveStats(const LiveStatsOutcome &outcome, int requestID, int generation);
    void measureLatencyIfNeeded();
    void handleLatency(const LatencyOutcome &outcome, int generation);

    std::shared_ptr<StatisticsDataSource> m_dataSource;
    Scheduler &m_scheduler;
    const linguaset::Localizer &m_localizer;
    const std::chrono::milliseconds m_tickInterval;

    QList<DisplayRow> m_connectionDetails;
    QList<DisplayCard> m_liveStats;
    LatencyState m_latency = LatencyState::notMeasured();
    QString m_pageTitle;
    QString m_connectionDetailsTitle;

    bool m_isActive = false;
    int m_generation = 0;
    Scheduler::Handle m_tickTimer;
    bool m_isMeasuringOS = false;
    bool m_isLoadingConnectionDetails = false;
    bool m_connectionDetailsReloadRequested = false;
    bool m_osMeasurementReloadRequested = false;
    bool m_isMeasurementUnavailable = false;
    int m_osRequestID = 0;
    int m_skippedTicks = 0;
    bool m_isMeasuringLatency = false;
    bool m_needsLatency = false;
    std::optional<PostureVerdict> m_postureVerdict;
    QList<DisplayRow> m_baseRows;
    QHash<QString, DisplayRow> m_latencyRows;
    int m_latencyAttempt = 0;
};
