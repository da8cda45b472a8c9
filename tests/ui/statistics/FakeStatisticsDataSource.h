/*
 * Queues each request's completion by kind instead of measuring anything, and a test later runs
 * the completions by hand, oldest first. A request therefore stays pending until the test answers
 * it, which lets a test hold a state that lies between request and answer.
 */
#pragma once

#include "services/statistics/StatisticsDataSource.h"

#include <QList>

#include <functional>

// Keeps every request's completion so a test answers them when and in the order it likes.
class FakeStatisticsDataSource : public StatisticsDataSource
{
public:
    using DetailsCompletion = std::function<void(std::optional<QList<DisplayRow>>)>;
    using LiveCompletion = std::function<void(LiveStatsOutcome)>;
    using LatencyCompletion = std::function<void(LatencyOutcome)>;

    void loadConnectionDetails(DetailsCompletion completion) override
    {
        ++detailsSent;
        details.append(std::move(completion));
    }
    void measureLiveStats(LiveCompletion completion) override
    {
        ++liveSent;
        live.append(std::move(completion));
    }
    void measureLatency(LatencyCompletion completion) override
    {
        ++latencySent;
        latency.append(std::move(completion));
    }

    // Answers the oldest outstanding request of that kind.
    void answerDetails(std::optional<QList<DisplayRow>> rows) { details.takeFirst()(std::move(rows)); }
    // Needs a pending request, as takeFirst() must not meet an empty list.
    void answerLive(LiveStatsOutcome outcome) { live.takeFirst()(std::move(outcome)); }
    void answerLatency(LatencyOutcome outcome) { latency.takeFirst()(std::move(outcome)); }

    QList<DetailsCompletion> details;
    QList<LiveCompletion> live;
    QList<LatencyCompletion> latency;
    // Totals that answering does not lower: after two requests and one answer, detailsSent is 2
    // while details holds 1.
    int detailsSent = 0;
    int liveSent = 0;
    int latencySent = 0;
};
