/*
 * Polls the data source while active and publishes cards, latency state and detail rows through
 * signals. Activation loads the details and starts a timer that drives the live measurements and
 * any latency measurement still due. Answers arrive through callbacks that carry the generation in
 * which they were asked for; activation, deactivation and connection changes raise that number, so
 * older data is not shown. Rows from the source stay unmodified in m_baseRows, with posture and
 * latency laid over them for display.
 */
#include "ui/statistics/StatisticsViewModel.h"

#include <QPointer>

namespace {
const QString kPostureRow = QStringLiteral("posture");
const QString kConnectionLatencyRow = QStringLiteral("connLatency");
} // namespace

StatisticsViewModel::StatisticsViewModel(std::shared_ptr<StatisticsDataSource> dataSource,
                                         Scheduler &scheduler, const linguaset::Localizer &localizer,
                                         std::chrono::milliseconds tickInterval, QObject *parent)
    : QObject(parent), m_dataSource(std::move(dataSource)), m_scheduler(scheduler), m_localizer(localizer),
      m_tickInterval(tickInterval), m_liveStats(DisplayCard::defaultCards(localizer))
{
}

StatisticsViewModel::~StatisticsViewModel()
{
    stopTickTimer();
}

bool StatisticsViewModel::isPolling() const
{
    return m_tickTimer && m_tickTimer->isValid();
}

void StatisticsViewModel::setLatency(LatencyState state)
{
    m_latency = state;
    Q_EMIT latencyChanged();
}

void StatisticsViewModel::setLiveStats(QList<DisplayCard> cards)
{
    m_liveStats = std::move(cards);
    Q_EMIT liveStatsChanged();
}

// The posture verdict wins over a latency row with the same id. Either overlay keeps the base
// label, and posture also keeps the base detail. A latency row whose id is not among the base rows
// is not displayed.
void StatisticsViewModel::rebuildRows()
{
    QList<DisplayRow> rows;
    rows.reserve(m_baseRows.size());
    for (const DisplayRow &base : std::as_const(m_baseRows)) {
        if (base.id == kPostureRow && m_postureVerdict) {
            rows.append(
                {base.id, base.label, m_postureVerdict->value, base.detail, m_postureVerdict->reason, true});
        } else if (const auto latency = m_latencyRows.constFind(base.id); latency != m_latencyRows.cend()) {
            rows.append(
                {base.id, base.label, latency->value, latency->detail, latency->note, latency->isAlert});
        } else {
            rows.append(base);
        }
    }
    m_connectionDetails = std::move(rows);
    Q_EMIT connectionDetailsChanged();
}

void StatisticsViewModel::ensureDefaultCards()
{
    if (m_liveStats.isEmpty())
        setLiveStats(DisplayCard::defaultCards(m_localizer));
}

// Runs one load at a time. Requests made meanwhile are merged: three calls during a load lead to
// one further load.
void StatisticsViewModel::requestConnectionDetails()
{
    if (m_isLoadingConnectionDetails) {
        m_connectionDetailsReloadRequested = true;
        return;
    }
    m_isLoadingConnectionDetails = true;
    const int generation = m_generation;
    m_dataSource->loadConnectionDetails(
        [self = QPointer<StatisticsViewModel>(this), generation](std::optional<QList<DisplayRow>> rows) {
            if (self)
                self->handleConnectionDetails(rows, generation);
        });
}

void StatisticsViewModel::handleConnectionDetails(const std::optional<QList<DisplayRow>> &rows,
                                                  int generation)
{
    // Cleared even for an outdated answer, as otherwise no later load could start.
    m_isLoadingConnectionDetails = false;
    // A failed load has no rows and leaves the previous ones on display.
    if (generation == m_generation && rows) {
        m_baseRows = *rows;
        rebuildRows();
    }
    // If a load began in generation 3 and the connection then changed, its answer is dropped above
    // and this starts a new load in generation 4.
    if (m_connectionDetailsReloadRequested && m_isActive) {
        m_connectionDetailsReloadRequested = false;
        requestConnectionDetails();
    }
}

void StatisticsViewModel::startTickTimer()
{
    stopTickTimer();
    // An outstanding device measurement is forgotten: its answer no longer matches the request number.
    m_isMeasuringOS = false;
    m_skippedTicks = 0;
    m_tickTimer = m_scheduler.scheduleRepeating(
        m_tickInterval, [this] { tick(); }, this);
    // Measures at once, so the first values do not wait for a full interval.
    if (m_isActive) {
        measureLatencyIfNeeded();
        measureOS(false);
    }
}

void StatisticsViewModel::stopTickTimer()
{
    if (m_tickTimer) {
        m_tickTimer->invalidate();
        m_tickTimer.reset();
    }
}

void StatisticsViewModel::tick()
{
    if (!m_isActive)
        return;
    measureLatencyIfNeeded();
    measureOS(false);
}

// While a measurement is outstanding, calls are counted as skipped until the limit, at which point
// the old one is given up and a new one sent. With a limit of 3, two calls would return and the
// third would measure. A forced call also asks for a repeat once the current answer arrives.
void StatisticsViewModel::measureOS(bool forced)
{
    if (m_isMeasuringOS) {
        if (forced)
            m_osMeasurementReloadRequested = true;
        if (++m_skippedTicks < abandonAfterSkippedTicks)
            return;
    }
    m_skippedTicks = 0;
    m_isMeasuringOS = true;
    m_osMeasurementReloadRequested = false;
    // The request number tells whether an answer is to the latest request; the generation tells
    // whether the conditions it was asked under still hold.
    const int requestID = ++m_osRequestID;
    const int generation = m_generation;
    m_dataSource->measureLiveStats(
        [self = QPointer<StatisticsViewModel>(this), requestID, generation](LiveStatsOutcome outcome) {
            if (self)
                self->handleLiveStats(outcome, requestID, generation);
        });
}

void StatisticsViewModel::handleLiveStats(const LiveStatsOutcome &outcome, int requestID, int generation)
{
    // Returns before touching m_isMeasuringOS, which now belongs to the newer request.
    if (requestID != m_osRequestID)
        return; // abandoned
    m_isMeasuringOS = false;
    switch (outcome.kind) {
    // Ends all measuring until the next activation, whichever generation the answer is from.
    case LiveStatsOutcome::Kind::unavailable:
        m_isMeasurementUnavailable = true;
        m_needsLatency = false;
        if (m_latency == LatencyState::measuring())
            setLatency(LatencyState::notMeasured());
        stopTickTimer();
        break;
    case LiveStatsOutcome::Kind::failed:
        break;
    case LiveStatsOutcome::Kind::measured:
        if (generation == m_generation)
            setLiveStats(outcome.cards);
        break;
    }
    // Serves a forced call that came during the measurement, without waiting for the next tick.
    if (m_osMeasurementReloadRequested && m_isActive && !m_isMeasurementUnavailable) {
        m_osMeasurementReloadRequested = false;
        measureOS(false);
    } else {
        m_osMeasurementReloadRequested = false;
    }
}

// Called on each tick, but asks only while a result is still needed and no request is outstanding.
void StatisticsViewModel::measureLatencyIfNeeded()
{
    if (!m_needsLatency || m_isMeasuringLatency || m_isMeasurementUnavailable)
        return;
    setLatency(LatencyState::measuring());
    m_isMeasuringLatency = true;
    const int generation = m_generation;
    m_dataSource->measureLatency(
        [self = QPointer<StatisticsViewModel>(this), generation](LatencyOutcome outcome) {
            if (self)
                self->handleLatency(outcome, generation);
        });
}

void StatisticsViewModel::handleLatency(const LatencyOutcome &outcome, int generation)
{
    m_isMeasuringLatency = false;
    // Checked before the generation, because unavailability applies whenever the question was
    // asked.
    if (outcome.kind == LatencyOutcome::Kind::unavailable) {
        m_isMeasurementUnavailable = true;
        m_needsLatency = false;
        setLatency(LatencyState::notMeasured());
        m_latencyRows.clear();
        rebuildRows();
        stopTickTimer();
        return;
    }
    // m_needsLatency is left alone, so a later tick can measure for the current generation.
    if (generation != m_generation)
        return;
    if (outcome.kind == LatencyOutcome::Kind::failed) {
        // Below the limit the state stays at measuring and the next tick tries again. With a limit
        // of 3, the third failure would report failed(3) and stop the retries.
        if (++m_latencyAttempt >= latencyAttemptLimit) {
            m_needsLatency = false;
            setLatency(LatencyState::failed(m_latencyAttempt));
        }
        return;
    }
    m_needsLatency = false;
    m_latencyAttempt = 0;
    // Replaces the whole set, so ids absent from the new result fall back to their base rows.
    m_latencyRows.clear();
    for (const DisplayRow &row : outcome.rows)
        m_latencyRows.insert(row.id, row);
    setLatency(LatencyState::measured());
    rebuildRows();
}

// The flags are reset before startTickTimer because it measures immediately and reads them. Only
// the connection latency row is dropped; other latency rows stay until a new result replaces them.
void StatisticsViewModel::activate()
{
    if (m_isActive)
        return;
    m_isActive = true;
    ++m_generation;
    m_isMeasurementUnavailable = false;
    m_needsLatency = true;
    m_latencyAttempt = 0;
    m_latencyRows.remove(kConnectionLatencyRow);
    rebuildRows();
    ensureDefaultCards();
    requestConnectionDetails();
    startTickTimer();
}

void StatisticsViewModel::deactivate()
{
    if (!m_isActive)
        return;
    m_isActive = false;
    // Makes answers still on their way outdated. The cards and rows already shown are kept.
    ++m_generation;
    stopTickTimer();
    m_needsLatency = false;
    m_connectionDetailsReloadRequested = false;
}

// When measuring is unavailable, only the details are reloaded. With the timer running, live stats
// are measured now and latency follows on the next tick; otherwise restarting the timer does both.
void StatisticsViewModel::connectionStatusDidChange()
{
    if (!m_isActive)
        return;
    ++m_generation;
    ensureDefaultCards();
    requestConnectionDetails();
    if (m_isMeasurementUnavailable)
        return;
    m_latencyRows.remove(kConnectionLatencyRow);
    setLatency(LatencyState::notMeasured());
    rebuildRows();
    m_needsLatency = true;
    m_latencyAttempt = 0;
    if (isPolling())
        measureOS(true);
    else
        startTickTimer();
}

void StatisticsViewModel::reloadConnectionDetailsIfActive()
{
    if (m_isActive)
        requestConnectionDetails();
}

void StatisticsViewModel::setPostureVerdict(const std::optional<PostureVerdict> &verdict)
{
    // An unchanged verdict causes no rebuild, so callers may repeat it freely.
    if (verdict == m_postureVerdict)
        return;
    m_postureVerdict = verdict;
    rebuildRows();
}

// Cards are retitled in place and keep their values; an id without a translation keeps its old
// title. Row labels come from the data source, so an active page reloads them, while an inactive
// one loads them on activation.
void StatisticsViewModel::setTitles(const QString &pageTitle, const QString &connectionDetailsTitle)
{
    m_pageTitle = pageTitle;
    m_connectionDetailsTitle = connectionDetailsTitle;
    Q_EMIT titlesChanged();
    const QHash<QString, QString> titles = statisticsCardLocalizedTitles(m_localizer);
    QList<DisplayCard> cards = m_liveStats;
    for (DisplayCard &card : cards)
        card.title = titles.value(card.id, card.title);
    setLiveStats(std::move(cards));
    if (m_isActive)
        requestConnectionDetails();
}
