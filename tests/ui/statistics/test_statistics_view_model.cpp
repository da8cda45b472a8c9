// The statistics view model's polling, generations and merging, on a fake scheduler and source.

#include "FakeStatisticsDataSource.h"
#include "platform/localization/Localizer.h"
#include "services/statistics/PlaceholderStatisticsDataSource.h"
#include "support/FakeScheduler.h"
#include "ui/statistics/StatisticsViewModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The label is derived from the id, so row("userName", "ada") is labelled "userName-label". The
// last two members stay empty and false, which is the form a row has when no posture verdict is
// laid over it.
DisplayRow row(const QString &id, const QString &value, std::optional<QString> detail = std::nullopt)
{
    return {id, id + u"-label"_qs, value, std::move(detail), {}, false};
}

// Just the CPU value varies, so one short string such as "old" or "new" tells which answer the
// model took over.
QList<DisplayCard> cards(const QString &cpu)
{
    return {{u"cpu"_qs, u"CPU"_qs, cpu}, {u"memory"_qs, u"Memory"_qs, u"1 MB"_qs}};
}

// Both rows use ids that the daemon's details may carry too, so the model can put them in place of
// the daemon's rows. The detail "as of now" marks them as measured.
LatencyOutcome latencyAnswer(const QString &connection, const QString &base)
{
    return LatencyOutcome::measured({row(u"connLatency"_qs, connection, u"as of now"_qs),
                                     row(u"publicLatency"_qs, base, u"as of now"_qs)});
}

// Flattens rows to "id=value", so one comparison covers order, ids and values. Labels and details
// are left out and need checks of their own.
QStringList values(const QList<DisplayRow> &rows)
{
    QStringList out;
    for (const DisplayRow &r : rows)
        out.append(r.id + u'=' + r.value);
    return out;
}

} // namespace

class TestStatisticsViewModel : public QObject
{
    Q_OBJECT

private:
    linguaset::Localizer m_localizer;
    // The test keeps its own reference, so the fake is still there to deliver answers after the
    // model has been destroyed.
    std::shared_ptr<FakeStatisticsDataSource> m_source;
    std::unique_ptr<FakeScheduler> m_scheduler;
    std::unique_ptr<StatisticsViewModel> m_model;

    FakeStatisticsDataSource &source() { return *m_source; }
    StatisticsViewModel &model() { return *m_model; }
    // Moves the fake clock by one polling interval. No real time passes.
    void tick() { m_scheduler->advance(3000ms); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the request counters start
    // from zero every time.
    void init()
    {
        m_source = std::make_shared<FakeStatisticsDataSource>();
        m_scheduler = std::make_unique<FakeScheduler>();
        m_model = std::make_unique<StatisticsViewModel>(m_source, *m_scheduler, m_localizer);
    }

    void cleanup()
    {
        // The model was built with a reference to the scheduler, so it has to go first.
        m_model.reset();
        m_scheduler.reset();
        m_source.reset();
    }

    void pollsEveryThreeSecondsOnlyWhileActive()
    {
        QCOMPARE(model().liveStats(), DisplayCard::defaultCards(m_localizer));
        tick();
        QCOMPARE(source().liveSent, 0); // nothing before activation
        QCOMPARE(m_scheduler->pendingCount(), 0);

        // The generation is compared with its own earlier value, so the test does not depend on
        // the number a new model starts with.
        const int generation = model().generation();
        model().activate();
        model().activate();
        QCOMPARE(model().generation(), generation + 1); // twice counts once
        QCOMPARE(m_scheduler->pendingCount(), 1);
        // Activation sends the first requests at once. The single timer is for the next round, a
        // full interval later.
        QCOMPARE(m_scheduler->nextDueIn(), 3000ms);
        QCOMPARE(source().detailsSent, 1);
        QCOMPARE(source().latencySent, 1);
        QCOMPARE(source().liveSent, 1);

        // The first request has to be answered before the clock moves; with it still open, the
        // next tick would be skipped.
        source().answerLive(LiveStatsOutcome::measured(cards(u"5%"_qs)));
        // 2999 ms and then 1 ms pin the interval from both sides: one live request before the
        // boundary, two on it.
        m_scheduler->advance(2999ms);
        QCOMPARE(source().liveSent, 1);
        m_scheduler->advance(1ms);
        QCOMPARE(source().liveSent, 2);
        QCOMPARE(model().liveStats(), cards(u"5%"_qs));

        model().deactivate();
        QVERIFY(!model().isPolling());
        // The request sent at the 3000 ms mark is still open when the model is deactivated, so
        // this answer arrives for a generation that has ended.
        source().answerLive(LiveStatsOutcome::measured(cards(u"9%"_qs)));
        QCOMPARE(model().liveStats(), cards(u"5%"_qs)); // stale: dropped
        // Thirty seconds would hold ten polling ticks. The unchanged count shows that the timer is
        // gone.
        m_scheduler->advance(30s);
        QCOMPARE(source().liveSent, 2);
        const int after = model().generation();
        model().deactivate();
        QCOMPARE(model().generation(), after);
    }

    // The request from activation gets no answer. The ticks at 3 s and 6 s are skipped and the one
    // at 9 s sends again, so the count runs 1, 1, 1, 2.
    void hungMeasurementIsAbandonedAtTheThirdTick()
    {
        model().activate();
        QCOMPARE(source().liveSent, 1);
        tick();
        tick();
        QCOMPARE(source().liveSent, 1); // skipped twice
        tick();
        QCOMPARE(source().liveSent, 2); // abandoned; a new one goes out
        // This goes to the abandoned first request, while the second one is still open. The cards
        // must not take it over.
        source().answerLive(LiveStatsOutcome::measured(cards(u"old"_qs)));
        QCOMPARE(model().liveStats(), DisplayCard::defaultCards(m_localizer));
        // This is the first tick the second request misses. If the late answer had been taken for
        // its own, a third request would go out here.
        tick();
        QCOMPARE(source().liveSent, 2); // the abandoned answer did not free the slot
        source().answerLive(LiveStatsOutcome::measured(cards(u"new"_qs)));
        QCOMPARE(model().liveStats(), cards(u"new"_qs));
    }

    // Details and live measurements react differently to a connection change. Details have no open
    // request here and reload at once; the live request is still open, so its repeat waits until
    // that answer has come in and been dropped.
    void connectionChangeDropsOldAnswersAndMeasuresAgain()
    {
        model().activate();
        source().answerDetails(QList<DisplayRow>{row(u"userName"_qs, u"ada"_qs)});
        model().connectionStatusDidChange();
        QCOMPARE(source().liveSent, 1); // outstanding: a reload is marked
        QCOMPARE(source().detailsSent, 2);
        source().answerLive(LiveStatsOutcome::measured(cards(u"before"_qs)));
        QCOMPARE(model().liveStats(), DisplayCard::defaultCards(m_localizer)); // stale generation
        QCOMPARE(source().liveSent, 2); // the marked reload follows at once
        source().answerLive(LiveStatsOutcome::measured(cards(u"after"_qs)));
        QCOMPARE(model().liveStats(), cards(u"after"_qs));
    }

    // A dropped answer still closes its request. That is why the second activation can send
    // details again and the count reaches 2.
    void detailsAfterDeactivationAreDroppedAndReloaded()
    {
        model().activate();
        model().deactivate();
        source().answerDetails(QList<DisplayRow>{row(u"userName"_qs, u"ada"_qs)});
        QVERIFY(model().connectionDetails().isEmpty());
        model().activate();
        QCOMPARE(source().detailsSent, 2);
        source().answerDetails(QList<DisplayRow>{row(u"userName"_qs, u"bob"_qs)});
        QCOMPARE(values(model().connectionDetails()), QStringList{u"userName=bob"_qs});
        model().reloadConnectionDetailsIfActive();
        // The reload above sent a request that now ends without data. An absent result must not be
        // treated like an empty list, which would clear the rows.
        source().answerDetails(std::nullopt); // no snapshot: what is shown stays
        QCOMPARE(values(model().connectionDetails()), QStringList{u"userName=bob"_qs});
    }

    // Both requests from the first activation are still open at the second one. They are not
    // doubled, but their answers count as stale. A stale details answer triggers a new load
    // immediately, while latency waits for the next tick.
    void outstandingRequestsAtReactivation()
    {
        model().activate();
        model().deactivate();
        model().activate();
        QCOMPARE(source().latencySent, 1); // still outstanding: not sent twice
        QCOMPARE(source().detailsSent, 1);
        source().answerDetails(QList<DisplayRow>{row(u"userName"_qs, u"stale"_qs)});
        QCOMPARE(source().detailsSent, 2); // a fresh load follows the stale answer
        QVERIFY(model().connectionDetails().isEmpty());
        source().answerLatency(latencyAnswer(u"1 ms"_qs, u"2 ms"_qs));
        // The state stays at measuring although an answer came in, because the second activation
        // still needs a latency of its own.
        QCOMPARE(model().latency(), LatencyState::measuring()); // dropped
        tick();
        QCOMPARE(source().latencySent, 2);
    }

    // The two rows sit on either side of the limit of three attempts: a success on the third, and
    // a failure on the third.
    void latencyRetriesThreeTimes_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("thenMeasured");
        QTest::newRow("two failures then success") << 2 << true;
        QTest::newRow("three failures give up") << 3 << false;
    }

    void latencyRetriesThreeTimes()
    {
        QFETCH(int, failures);
        QFETCH(bool, thenMeasured);
        model().activate();
        // The daemon's own values go in first, so the checks below can tell when a measurement
        // replaces them and when they come back.
        source().answerDetails(
            QList<DisplayRow>{row(u"connLatency"_qs, u"daemon"_qs), row(u"publicLatency"_qs, u"daemon"_qs)});
        // Every failure is followed by a tick that may send the next attempt. With two failures,
        // requests go out at activation and at both ticks, and the third is open after the loop.
        // With three, the last tick sends nothing and the count stays at 3.
        for (int i = 0; i < failures; ++i) {
            source().answerLatency(LatencyOutcome::failed());
            // The third failure ends the measuring state, so this check covers the first two.
            if (i + 1 < 3)
                QCOMPARE(model().latency(), LatencyState::measuring());
            tick();
        }
        if (!thenMeasured) {
            QCOMPARE(model().latency(), LatencyState::failed(3));
            QCOMPARE(source().latencySent, 3);
            tick();
            QCOMPARE(source().latencySent, 3); // given up until the next activation
            return;
        }
        source().answerLatency(latencyAnswer(u"12 ms"_qs, u"40 ms"_qs));
        QCOMPARE(model().latency(), LatencyState::measured());
        QCOMPARE(values(model().connectionDetails()),
                 (QStringList{u"connLatency=12 ms"_qs, u"publicLatency=40 ms"_qs}));
        QCOMPARE(model().connectionDetails().at(0).label, u"connLatency-label"_qs);
        // The daemon's row was built without a detail, so this text can only have come from the
        // measurement.
        QCOMPARE(model().connectionDetails().at(0).detail, u"as of now"_qs);
        tick();
        QCOMPARE(source().latencySent, failures + 1); // measured: no more latency requests

        // A connection change shows the daemon's own connection latency again; public stays.
        model().connectionStatusDidChange();
        // The details request sent by this change has not been answered. The value "daemon"
        // therefore comes from the rows the model kept beneath the measured ones.
        QCOMPARE(model().latency(), LatencyState::notMeasured());
        QCOMPARE(values(model().connectionDetails()),
                 (QStringList{u"connLatency=daemon"_qs, u"publicLatency=40 ms"_qs}));
    }

    // Either kind of measurement can report that measuring is unavailable, and the effect on
    // polling must be the same.
    void unavailableStopsPollingUntilReactivation_data()
    {
        QTest::addColumn<bool>("fromLatency");
        QTest::newRow("device measurement") << false;
        QTest::newRow("latency measurement") << true;
    }

    void unavailableStopsPollingUntilReactivation()
    {
        QFETCH(bool, fromLatency);
        model().activate();
        // Answering the details closes their request, so the connection change below is free to
        // send the second one.
        source().answerDetails(QList<DisplayRow>{row(u"publicLatency"_qs, u"daemon"_qs)});
        if (fromLatency) {
            source().answerLatency(LatencyOutcome::unavailable());
        } else {
            source().answerLive(LiveStatsOutcome::unavailable());
            QCOMPARE(model().latency(), LatencyState::notMeasured()); // was measuring
        }
        QVERIFY(!model().isPolling());
        QVERIFY(model().isMeasurementUnavailable());
        QCOMPARE(model().liveStats(), DisplayCard::defaultCards(m_localizer)); // cards keep their dashes
        // The counts differ between the data rows, so they are noted here and compared with later.
        const int liveSent = source().liveSent;
        const int latencySent = source().latencySent;
        m_scheduler->advance(30s);
        model().connectionStatusDidChange();
        QCOMPARE(source().detailsSent, 2); // details still reload
        QCOMPARE(source().liveSent, liveSent);
        QCOMPARE(source().latencySent, latencySent);

        model().deactivate();
        model().activate();
        QVERIFY(model().isPolling());
        // Reactivation lifts the unavailable state. In the latency row the first live request was
        // never answered, yet a new one goes out, so the old one no longer holds the slot.
        QCOMPARE(source().liveSent, liveSent + 1);
    }

    // The verdict is set before any rows exist, so the model has to keep it and apply it when the
    // details arrive.
    void postureVerdictOverridesThePostureRow()
    {
        QSignalSpy rowsChanged(&model(), &StatisticsViewModel::connectionDetailsChanged);
        model().setPostureVerdict(StatisticsViewModel::PostureVerdict{u"Blocked"_qs, u"Disk"_qs});
        model().activate();
        source().answerDetails(QList<DisplayRow>{row(u"posture"_qs, u"Compliant"_qs, u"as of then"_qs)});
        // The verdict replaces the value, adds "Disk" and sets the flag. Id, label and the
        // daemon's detail text stay.
        QCOMPARE(model().connectionDetails().at(0),
                 (DisplayRow{u"posture"_qs, u"posture-label"_qs, u"Blocked"_qs, u"as of then"_qs, u"Disk"_qs,
                             true}));
        const qsizetype signals = rowsChanged.size();
        model().setPostureVerdict(StatisticsViewModel::PostureVerdict{u"Blocked"_qs, u"Disk"_qs});
        QCOMPARE(rowsChanged.size(), signals); // equal verdict: nothing
        model().setPostureVerdict(std::nullopt);
        // No new details were answered, so the daemon's "Compliant" must have survived beneath the
        // verdict.
        QCOMPARE(model().connectionDetails().at(0), row(u"posture"_qs, u"Compliant"_qs, u"as of then"_qs));
    }

    void titlesRetitleTheCards()
    {
        // A local localizer keeps the switch to German away from m_localizer, which the other
        // tests share.
        linguaset::Localizer localizer;
        StatisticsViewModel model(m_source, *m_scheduler, localizer);
        localizer.setLocale(linguaset::AppLocale::de);
        // The locale is changed first, so the cards made by this call already take their titles
        // from the new language.
        model.setTitles(u"Statistik"_qs, u"Verbindung"_qs);
        QCOMPARE(model.pageTitle(), u"Statistik"_qs);
        QCOMPARE(model.liveStats(), DisplayCard::defaultCards(localizer));
        QCOMPARE(source().detailsSent, 0); // inactive: no reload
    }

    // The first attempt falls at activation, the second at 3 s and the third at 6 s, so the limit
    // of three is reached at the second tick.
    void placeholderSourceGivesUpLatencyAtTheSecondTick()
    {
        linguaset::Localizer localizer;
        StatisticsViewModel model(std::make_shared<PlaceholderStatisticsDataSource>(localizer), *m_scheduler,
                                  localizer);
        model.activate();
        // The rows are expected before the clock has moved, so this source must answer without
        // waiting for a tick.
        QCOMPARE(model.connectionDetails().size(), 19);
        QCOMPARE(model.liveStats(), DisplayCard::defaultCards(localizer));
        m_scheduler->advance(3000ms);
        QCOMPARE(model.latency(), LatencyState::measuring());
        m_scheduler->advance(3000ms);
        QCOMPARE(model.latency(), LatencyState::failed(3));
    }

    // The model is destroyed with details, live and latency requests all open. Their callbacks
    // must not touch it any more, and its polling timer must be gone from the scheduler.
    void lateAnswersAfterTheModelIsGone()
    {
        model().activate();
        m_model.reset();
        source().answerDetails(QList<DisplayRow>{});
        source().answerLive(LiveStatsOutcome::unavailable());
        source().answerLatency(LatencyOutcome::failed());
        QCOMPARE(m_scheduler->pendingCount(), 0);
    }
};

// No widgets are used here, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestStatisticsViewModel)
#include "test_statistics_view_model.moc"
