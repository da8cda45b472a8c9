// The main window's decisions, headless: the connect tap, the connected-time text and ticker,
// the side menu's tab sets, the connect button's looks, the public-IP debounce and the count of
// full windows.

#include "support/FakeScheduler.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/mainwindow/GeneralMenuBarModel.h"
#include "ui/mainwindow/home/ConnectButtonLook.h"
#include "ui/mainwindow/home/ConnectedTimerHelper.h"
#include "ui/mainwindow/home/ConnectTapCoalescer.h"
#include "ui/mainwindow/home/ConnectTapDecision.h"
#include "ui/mainwindow/home/DebouncedText.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QtTest>

using namespace std::chrono_literals;
using Outcome = ConnectTapDecision::Outcome;
using State = XQVPNConnectionState;

// Qt Test slots that feed plain values to the main window's decision functions and small helper
// objects and compare what comes back, without showing the main window. A slot with a table has a
// twin ending in _data: the twin declares typed columns and fills rows, and the slot then runs
// once for each row and fetches its cells by column name. The types declared here are registered
// so that a cell, which travels as a QVariant, can hold them. Where time matters, a FakeScheduler
// supplies both the timers and the clock, so the test moves time itself and can stop a millisecond
// short of a deadline.
Q_DECLARE_METATYPE(ConnectTapDecision::Facts)
Q_DECLARE_METATYPE(ConnectTapDecision::Outcome)
Q_DECLARE_METATYPE(ConnectButtonStates)
Q_DECLARE_METATYPE(ConnectButtonLook::Background)
Q_DECLARE_METATYPE(XQVPNConnectionState)

class TestMainWindowDecisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Taps at the given times (ms) on the given controls (0: no control, such as a location picked
    // from a menu; 1 and 2: two controls) with a 400 ms double-click interval: which are acted on.
    // A pick may name the control that made it (origins, by tap; none given: no pick has one).
    void connectTapCoalescer_data()
    {
        // The lists run in parallel: entry i of taps, controls and acted describes the same tap.
        // The numbers in controls and origins are indexes into the control array of
        // connectTapCoalescer(), not identifiers of real widgets.
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<int>>("controls");
        QTest::addColumn<QList<bool>>("acted");
        QTest::addColumn<QList<int>>("origins");
        QTest::newRow("one tap") << QList<int>{1000} << QList<int>{1} << QList<bool>{true} << QList<int>{};
        QTest::newRow("double click, 118 ms")
            << QList<int>{1000, 1118} << QList<int>{1, 1} << QList<bool>{true, false} << QList<int>{};
        // 1399 - 1000 = 399 ms, one below the interval, so the second tap is swallowed. Together
        // with the next row this fixes the limit as exclusive.
        QTest::newRow("just inside") << QList<int>{1000, 1399} << QList<int>{1, 1} << QList<bool>{true, false}
                                     << QList<int>{};
        // 1400 - 1000 = 400 ms is no longer less than the interval, so both taps count.
        QTest::newRow("at the interval: a new tap")
            << QList<int>{1000, 1400} << QList<int>{1, 1} << QList<bool>{true, true} << QList<int>{};
        QTest::newRow("deliberate later tap")
            << QList<int>{1000, 2500} << QList<int>{1, 1} << QList<bool>{true, true} << QList<int>{};
        // Counted from the last tap acted on: a triple click is one tap, a fourth later one counts.
        QTest::newRow("triple click") << QList<int>{1000, 1200, 1390, 1450} << QList<int>{1, 1, 1, 1}
                                      << QList<bool>{true, false, false, true} << QList<int>{};
        // The elapsed time is 900 - 1000 = -100 ms. A bare "less than 400" test would take that
        // for a double click and, after a large step back of the clock, go on swallowing taps; a
        // negative gap has to count as a new tap.
        QTest::newRow("clock behind the last tap")
            << QList<int>{1000, 900} << QList<int>{1, 1} << QList<bool>{true, true} << QList<int>{};
        // Another control within the interval is a tap of its own, and so is every request that
        // comes from no control (a location picked); a control's tap right after a pick is the
        // second half only when that control made the pick (the panel row's Connect on a
        // location not in use picks it).
        QTest::newRow("another control, 150 ms")
            << QList<int>{1000, 1150} << QList<int>{1, 2} << QList<bool>{true, true} << QList<int>{};
        QTest::newRow("a location picked, 150 ms")
            << QList<int>{1000, 1150} << QList<int>{1, 0} << QList<bool>{true, true} << QList<int>{};
        // Even 1 ms apart both requests count: two null controls are not "the same control", so
        // null must be kept out of the equality test.
        QTest::newRow("two locations picked at once")
            << QList<int>{1000, 1001} << QList<int>{0, 0} << QList<bool>{true, true} << QList<int>{};
        QTest::newRow("a control right after a pick from elsewhere")
            << QList<int>{1000, 1150} << QList<int>{0, 1} << QList<bool>{true, true} << QList<int>{};
        // The pick comes from no control but names control 1 as its origin, so the tap on control
        // 1 100 ms later is taken as the second half of the same double click.
        QTest::newRow("a control right after its own pick")
            << QList<int>{1000, 1100} << QList<int>{0, 1} << QList<bool>{true, false} << QList<int>{1, 0};
        // Same timing, but the pick names control 2, so the tap on control 1 is independent and
        // counts.
        QTest::newRow("a control right after another control's pick")
            << QList<int>{1000, 1100} << QList<int>{0, 1} << QList<bool>{true, true} << QList<int>{2, 0};
        // The origin only matters inside the interval: 1500 - 1000 = 500 ms is past it.
        QTest::newRow("a control well after its own pick")
            << QList<int>{1000, 1500} << QList<int>{0, 1} << QList<bool>{true, true} << QList<int>{1, 0};
        // The origin rule works in one direction. A pick that follows a tap on its own origin
        // still counts, since a request without a control is never dropped in these rows.
        QTest::newRow("a pick right after its control's tap")
            << QList<int>{1000, 1100} << QList<int>{1, 0} << QList<bool>{true, true} << QList<int>{0, 1};
        // The third tap is only 200 ms after the first on the same control, yet it counts: the
        // comparison is with the last accepted tap, which was on control 2, and not with a memory
        // kept per control.
        QTest::newRow("back to the first control after another")
            << QList<int>{1000, 1100, 1200} << QList<int>{1, 2, 1} << QList<bool>{true, true, true}
            << QList<int>{};
    }
    void connectTapCoalescer()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, controls);
        QFETCH(QList<bool>, acted);
        QFETCH(QList<int>, origins);
        // The two ints only lend their addresses. Distinct objects have distinct addresses, which
        // is all the coalescer gets as a control's identity; their equal values play no part.
        const int first = 0, second = 0;
        const void *control[] = {nullptr, &first, &second};
        ConnectTapCoalescer coalescer;
        QList<bool> result;
        // One coalescer lives through the whole row, because each answer depends on the tap
        // accepted before it. In the triple click, 1200 and 1390 are 200 and 390 ms after 1000 and
        // are dropped, while 1450 is 450 ms after it and counts, though only 60 ms after the tap
        // before. origins.value(i) gives 0 past the end of the list, thus a null origin, where
        // at(i) would need a full list.
        for (qsizetype i = 0; i < taps.size(); ++i)
            result << coalescer.accept(control[controls.at(i)], std::chrono::milliseconds(taps.at(i)),
                                       std::chrono::milliseconds(400), control[origins.value(i)]);
        QCOMPARE(result, acted);
    }

    void connectTap_data()
    {
        // The outcome and the need for a confirmation are separate answers about the same facts,
        // so each row states both.
        QTest::addColumn<ConnectTapDecision::Facts>("facts");
        QTest::addColumn<ConnectTapDecision::Outcome>("outcome");
        QTest::addColumn<bool>("confirmation");
        // Builds the facts by position. Four bools in a row convert without complaint if swapped,
        // so a change in the order of the members of Facts has to be followed here and in the
        // rows.
        const auto facts = [](bool forced, bool location, bool alwaysOn, bool wired, State state) {
            return ConnectTapDecision::Facts{forced, location, alwaysOn, wired, state};
        };
        // A forced update wins in each of the four states, also in those where a tap would
        // otherwise disconnect. The row name is a temporary that lives to the end of the
        // statement, long enough for newRow.
        for (State state : {State::disconnected, State::connecting, State::connected, State::reconnecting}) {
            const QByteArray word = ConnectTapDecision::stateWord(state).toLatin1();
            QTest::newRow(QByteArray("forced update, " + word).constData())
                << facts(true, true, false, false, state) << Outcome::routeToUpdate << false;
        }
        // No location, always-on and no trusted wired network would each stop the tap by
        // themselves; the forced update is looked at before them.
        QTest::newRow("forced update wins over no location")
            << facts(true, false, true, false, State::connected) << Outcome::routeToUpdate << false;
        QTest::newRow("no location") << facts(false, false, false, false, State::disconnected)
                                     << Outcome::noLocation << false;
        // A missing location also blocks the disconnect, so this check comes before the state is
        // looked at.
        QTest::newRow("no location while connected")
            << facts(false, false, false, false, State::connected) << Outcome::noLocation << false;
        // Always-on without a trusted wired network ignores the tap whichever way it would go:
        // here a connect, in the next row a disconnect.
        QTest::newRow("always-on, not trusted wired, disconnected")
            << facts(false, true, true, false, State::disconnected) << Outcome::ignoredAlwaysOn << false;
        QTest::newRow("always-on, not trusted wired, connected")
            << facts(false, true, true, false, State::connected) << Outcome::ignoredAlwaysOn << false;
        // The trusted wired network lifts the always-on block, and the connect then needs the
        // user's confirmation.
        QTest::newRow("always-on on trusted wired, disconnected: asks")
            << facts(false, true, true, true, State::disconnected) << Outcome::connect << true;
        // The confirmation reads true although the tap disconnects. needsTrustedWiredConfirmation
        // does not look at the direction, so a caller has to ask it only once the outcome is
        // connect; test_home.cpp checks that the controller does so.
        QTest::newRow("trusted wired, connected: disconnects at once")
            << facts(false, true, false, true, State::connected) << Outcome::disconnect << true;
        QTest::newRow("disconnected")
            << facts(false, true, false, false, State::disconnected) << Outcome::connect << false;
        // A tap during an attempt ends the attempt: connecting and reconnecting are treated like
        // connected.
        QTest::newRow("connecting") << facts(false, true, false, false, State::connecting)
                                    << Outcome::disconnect << false;
        QTest::newRow("connected") << facts(false, true, false, false, State::connected)
                                   << Outcome::disconnect << false;
        QTest::newRow("reconnecting")
            << facts(false, true, false, false, State::reconnecting) << Outcome::disconnect << false;
        // The raw value 7 goes through the conversion first, so decide gets a state it can handle
        // and the tap connects.
        QTest::newRow("unknown state reads disconnected")
            << facts(false, true, false, false, xqVPNConnectionStateFromRaw(7)) << Outcome::connect << false;
    }
    void connectTap()
    {
        QFETCH(ConnectTapDecision::Facts, facts);
        QFETCH(ConnectTapDecision::Outcome, outcome);
        QFETCH(bool, confirmation);
        QCOMPARE(ConnectTapDecision::decide(facts), outcome);
        QCOMPARE(ConnectTapDecision::needsTrustedWiredConfirmation(facts), confirmation);
    }

    // The state a tap acts on: what every view shows.
    void connectTapShownState_data()
    {
        // reported is the state as it came in; intentional and daemonGone are the two reasons to
        // show something else.
        QTest::addColumn<State>("reported");
        QTest::addColumn<bool>("intentional");
        QTest::addColumn<bool>("daemonGone");
        QTest::addColumn<State>("shown");
        // Three rows for each state: with neither flag the reported state passes unchanged, and
        // either flag alone turns it into disconnected. For a reported disconnected all three rows
        // expect the same.
        for (State state : {State::disconnected, State::connecting, State::connected, State::reconnecting}) {
            const QByteArray word = ConnectTapDecision::stateWord(state).toLatin1();
            QTest::newRow(word.constData()) << state << false << false << state;
            QTest::newRow(QByteArray(word + ", the user's disconnect shown").constData())
                << state << true << false << State::disconnected;
            QTest::newRow(QByteArray(word + ", the daemon gone").constData())
                << state << false << true << State::disconnected;
        }
    }
    void connectTapShownState()
    {
        QFETCH(State, reported);
        QFETCH(bool, intentional);
        QFETCH(bool, daemonGone);
        QFETCH(State, shown);
        QCOMPARE(ConnectTapDecision::shownState(reported, intentional, daemonGone), shown);
    }

    void timeText_data()
    {
        // Elapsed seconds are a double, so fractions, negative values and NaN can all reach the
        // formatter.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 s") << 5.0 << u"00:00:05"_qs;
        // 3725 = 1 * 3600 + 2 * 60 + 5.
        QTest::newRow("3725 s") << 3725.0 << u"01:02:05"_qs;
        // Fractions are cut off, not rounded: rounding would show 00:01:00 a tenth of a second
        // early.
        QTest::newRow("59.9 s") << 59.9 << u"00:00:59"_qs;
        QTest::newRow("60 s") << 60.0 << u"00:01:00"_qs;
        // 90000 s. Hours are a running total; a time-of-day format would wrap at 24 and show
        // 01:00:00.
        QTest::newRow("25 hours keep their day") << 25.0 * 3600 << u"25:00:00"_qs;
        QTest::newRow("24 h 5 s") << 24.0 * 3600 + 5 << u"24:00:05"_qs;
        // 360061 s. Two digits are the least width for the hours, not a limit.
        QTest::newRow("100 hours") << 100.0 * 3600 + 61 << u"100:01:01"_qs;
        // A start after the present gives a negative time, which is held at zero.
        QTest::newRow("start in the future") << -42.0 << u"00:00:00"_qs;
        // Comparisons with NaN are false, so a check for "below zero" alone lets it through, and
        // converting it to an integer is undefined. It needs a test of its own.
        QTest::newRow("not a number") << std::nan("") << u"00:00:00"_qs;
    }
    void timeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(connectedTimeString(seconds), text);
    }

    // One tick each time the shown second changes, just after it does: never a stale text, never
    // a wake-up that changes nothing.
    void tickerReportsFromTheStartDate()
    {
        FakeScheduler scheduler;
        // The connection is 3725.3 s old, so the shown second next changes at 3726 s, 700 ms from
        // now. That is why nothing has come after 690 ms and one tick has come after 710 ms.
        const QDateTime start = scheduler.clock().now().addMSecs(-3725300);
        ConnectedTimerHelper ticker(start, scheduler, scheduler.clock());
        QList<double> ticks;
        ticker.onConnectionTimeUpdated = [&ticks](double elapsed) { ticks << elapsed; };
        ticker.startTimer();
        scheduler.advance(690ms);
        QVERIFY(ticks.isEmpty());
        scheduler.advance(20ms);
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(connectedTimeString(ticks.last()), u"01:02:06"_qs);
        scheduler.advance(1s);
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(connectedTimeString(ticks.last()), u"01:02:07"_qs);
        // Ten more seconds bring ten more ticks, 2 + 10 = 12, and 01:02:07 becomes 01:02:17: the
        // ticks neither drift nor pile up.
        scheduler.advance(10s);
        QCOMPARE(ticks.size(), 12);
        QCOMPARE(connectedTimeString(ticks.last()), u"01:02:17"_qs);
    }

    // A tick hands the time over from the timer's own turn: one timer a second, no second hop.
    void tickerArmsOneTimerATick()
    {
        // A scheduler that counts each request, single or repeating, and passes it on to the one
        // it wraps. It keeps only a reference, so the wrapped scheduler must outlive it. The clock
        // is not wrapped; the ticker gets it from the fake directly.
        struct Counting : Scheduler
        {
            explicit Counting(Scheduler &inner) : target(inner) {}
            Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                                 QObject *context) override
            {
                ++armed;
                return target.scheduleAfter(delay, std::move(callback), context);
            }
            Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                                     QObject *context) override
            {
                ++armed;
                return target.scheduleRepeating(interval, std::move(callback), context);
            }
            Scheduler &target;
            int armed = 0;
        };
        FakeScheduler fake;
        Counting scheduler(fake);
        ConnectedTimerHelper ticker(fake.clock().now().addMSecs(-300), scheduler, fake.clock());
        QList<double> ticks;
        ticker.onConnectionTimeUpdated = [&ticks](double elapsed) { ticks << elapsed; };
        ticker.startTimer();
        // With 300 ms already elapsed the ticks fall at 0.7 s, 1.7 s and so on up to 9.7 s: ten of
        // them, the last at exactly 10 s of connection.
        fake.advance(10s);
        QCOMPARE(ticks.size(), 10);
        QCOMPARE(connectedTimeString(ticks.last()), u"00:00:10"_qs);
        // The first, then one after each tick.
        QCOMPARE(scheduler.armed, 11);
        // A receiver that stops the ticker is not ticked again.
        ticker.onConnectionTimeUpdated = [&](double elapsed) {
            ticks << elapsed;
            ticker.stopTimer();
        };
        // The next ticks would fall at 10.7, 11.7 and 12.7 s. The first of them stops the ticker
        // from inside its own callback, so the count ends at 11 and not 13.
        fake.advance(3s);
        QCOMPARE(ticks.size(), 11);
        QVERIFY(!ticker.isRunning());
    }

    void tickerWithoutStartDateReportsNothing()
    {
        FakeScheduler scheduler;
        // Without a start date there is nothing to count from. The ticker still counts as running,
        // but its callback stays silent, so a receiver never gets a made-up zero.
        ConnectedTimerHelper ticker(std::nullopt, scheduler, scheduler.clock());
        int ticks = 0;
        ticker.onConnectionTimeUpdated = [&ticks](double) { ++ticks; };
        ticker.startTimer();
        scheduler.advance(2s);
        QVERIFY(ticker.isRunning());
        QCOMPARE(ticks, 0);
    }

    void tickerResetDropsATickAlreadyQueued()
    {
        FakeScheduler scheduler;
        // Held by pointer so that it can be destroyed in the middle of the test, while a result
        // may still be on its way.
        auto ticker =
            std::make_unique<ConnectedTimerHelper>(scheduler.clock().now(), scheduler, scheduler.clock());
        int ticks = 0;
        ticker->onConnectionTimeUpdated = [&ticks](double) { ++ticks; };
        ticker->startTimer();
        // A tick's result is queued, then the ticker is reset before it runs.
        ticker->updateTime();
        ticker->onConnectionTimeUpdated = nullptr;
        ticker->stopTimer();
        ticker.reset();
        // Anything left over would run now, after the ticker is gone. Both checks matter: no
        // callback was made, and nothing stays scheduled that could reach the destroyed object
        // later.
        scheduler.advance(1s);
        QCOMPARE(ticks, 0);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void restartingLeavesOneTimer()
    {
        FakeScheduler scheduler;
        ConnectedTimerHelper ticker(scheduler.clock().now(), scheduler, scheduler.clock());
        int ticks = 0;
        ticker.onConnectionTimeUpdated = [&ticks](double) { ++ticks; };
        ticker.startTimer();
        // The second start has to replace the first timer. Two live timers would leave two entries
        // pending and give six ticks in the three seconds below.
        ticker.startTimer();
        QCOMPARE(scheduler.pendingCount(), 1);
        // The seconds change at 1000, 2000 and 3000 ms; the extra 10 ms leave room for a tick that
        // comes just after the change.
        scheduler.advance(3010ms);
        QCOMPARE(ticks, 3);
    }

    void tabSets_data()
    {
        // The flag has three values, because the setting may not have been given at all; absent
        // must behave like false.
        QTest::addColumn<std::optional<bool>>("flag");
        QTest::addColumn<QStringList>("tabs");
        const QStringList without{u"homeTitle"_qs, u"networksTitle"_qs, u"settingsHintTitle"_qs,
                                  u"settingsPageToolbarCustomSupportItemLabel"_qs};
        // A copy with the statistics tab put in at index 2, between networks and settings. The
        // expected entries are raw localization keys, so the test does not depend on the language.
        QStringList with = without;
        with.insert(2, u"statisticsTitle"_qs);
        QTest::newRow("absent") << std::optional<bool>() << without;
        QTest::newRow("false") << std::optional<bool>(false) << without;
        QTest::newRow("true") << std::optional<bool>(true) << with;
    }
    void tabSets()
    {
        QFETCH(std::optional<bool>, flag);
        QFETCH(QStringList, tabs);
        const GeneralMenuBarModel model(flag);
        QStringList titles;
        for (const MenuBarTab &tab : model.topTabsInOrder())
            titles << LocalizationKey::rawValue(LocalizationKey::Key(tab.titleKey));
        QCOMPARE(titles, tabs);
        QCOMPARE(model.hasStatisticsTab(), flag.value_or(false));
        // The bottom tabs are the same whatever the flag, and their order is part of the contract:
        // bottomTabsOpenTheModal in test_home.cpp clicks them by index, 0 for sign out and 1 for
        // quit.
        QCOMPARE(model.bottomTabsInOrder().size(), 2);
        QCOMPARE(model.bottomTabsInOrder().at(0).value,
                 appnav::MainWindowTabs::MenuBar::bottomTab(appnav::MainWindowTabs::BottomTab::logout));
        QCOMPARE(model.bottomTabsInOrder().at(1).value,
                 appnav::MainWindowTabs::MenuBar::bottomTab(appnav::MainWindowTabs::BottomTab::exit));
        QVERIFY(!(model.bottomTabsInOrder().at(0) == model.bottomTabsInOrder().at(1)));
    }

    void topColumnHeight()
    {
        // 5 * 44 - 4 + 8 = 224, and 180 for four tabs. Five and four are the tab counts with and
        // without statistics, so the column changes by 44 when that tab comes or goes.
        QCOMPARE(MainMenuBarView::topColumnHeight(5), 5 * 44 - 4 + 8);
        QCOMPARE(MainMenuBarView::topColumnHeight(4), 4 * 44 - 4 + 8);
    }

    void buttonLooks_data()
    {
        QTest::addColumn<ConnectButtonStates>("state");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<bool>("alwaysOn");
        // The title is compared as a localization key in int form, so no translated text is
        // involved.
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<ConnectButtonLook::Background>("background");
        using B = ConnectButtonLook::Background;
        using S = ConnectButtonStates;
        const QColor white(Qt::white);
        QTest::newRow("connect") << S::connect << false << false << false
                                 << int(LocalizationKey::connectLabel) << white << B::accentRectangle;
        QTest::newRow("connecting") << S::connecting << false << false << false
                                    << int(LocalizationKey::connectingStatusTitle) << white
                                    << B::connectingImage;
        // Always-on changes only the background of the connecting look, from the image to the
        // plain rectangle; the title stays.
        QTest::newRow("connecting, always-on")
            << S::connecting << false << false << true << int(LocalizationKey::connectingStatusTitle) << white
            << B::accentRectangle;
        // Reconnecting is not a button state of its own: it is connecting with the reconnect flag,
        // which changes the title only.
        QTest::newRow("reconnecting")
            << S::connecting << false << true << false << int(LocalizationKey::reconnectingStatusTitle)
            << white << B::connectingImage;
        QTest::newRow("disconnect") << S::disconnect << false << false << false
                                    << int(LocalizationKey::connectButtonStatusDisconnectLabel) << white
                                    << B::accentRectangle;
        QTest::newRow("update") << S::update << false << false << false
                                << int(LocalizationKey::updateNowButton) << white << B::accentRectangle;
        // The disabled title is white at alpha 0x80, 128 of 255, about half transparent.
        QTest::newRow("disconnect disabled") << S::disconnectDisabled << false << false << false
                                             << int(LocalizationKey::connectButtonStatusDisconnectLabel)
                                             << QColor(255, 255, 255, 0x80) << B::disconnectDisabledImage;
        QTest::newRow("forced update overrides disconnect")
            << S::disconnect << true << false << false << int(LocalizationKey::updateNowButton) << white
            << B::accentRectangle;
        // The forced update also beats the reconnect flag, which would otherwise choose the title.
        QTest::newRow("forced update overrides connecting")
            << S::connecting << true << true << false << int(LocalizationKey::updateNowButton) << white
            << B::accentRectangle;
    }
    void buttonLooks()
    {
        QFETCH(ConnectButtonStates, state);
        QFETCH(bool, forced);
        QFETCH(bool, reconnect);
        QFETCH(bool, alwaysOn);
        QFETCH(int, titleKey);
        QFETCH(QColor, color);
        QFETCH(ConnectButtonLook::Background, background);
        const ConnectButtonLook look = ConnectButtonLook::forState(state, {forced, reconnect, alwaysOn});
        QCOMPARE(look.titleKey, titleKey);
        QCOMPARE(look.titleColor, color);
        QCOMPARE(look.background, background);
        // shownState is what the button looks like and differs from the state passed in only under
        // a forced update. The caller's own state is not overwritten, so it can be shown again
        // later.
        QCOMPARE(look.shownState, forced ? ConnectButtonStates::update : state);
    }

    void hoverOnlyInConnectAndDisconnect()
    {
        // The two states with a hover image are the ones where a click starts or ends a
        // connection; the other three must answer false.
        QVERIFY(ConnectButtonLook::hasHoverImage(ConnectButtonStates::connect));
        QVERIFY(ConnectButtonLook::hasHoverImage(ConnectButtonStates::disconnect));
        QVERIFY(!ConnectButtonLook::hasHoverImage(ConnectButtonStates::connecting));
        QVERIFY(!ConnectButtonLook::hasHoverImage(ConnectButtonStates::update));
        QVERIFY(!ConnectButtonLook::hasHoverImage(ConnectButtonStates::disconnectDisabled));
    }

    void publicIpDebounce()
    {
        FakeScheduler scheduler;
        QStringList shown;
        DebouncedText text(scheduler, 1500ms, [&shown](const QString &value) { shown << value; });
        text.set(u"198.51.100.1"_qs);
        scheduler.advance(1000ms);
        text.set(u"198.51.100.2"_qs);
        // Now at 2499 ms. The first address would have been due at 1500 ms, so the empty list
        // shows that the second one replaced it and started the wait anew, to end at 2500 ms.
        scheduler.advance(1499ms);
        QVERIFY(shown.isEmpty());
        scheduler.advance(1ms);
        QCOMPARE(shown, QStringList{u"198.51.100.2"_qs});
        // An equal value still goes through, 1.5 s after it came.
        text.set(u"198.51.100.2"_qs);
        scheduler.advance(1500ms);
        QCOMPARE(shown.size(), 2);
    }

    void fullWindowCount()
    {
        using appnav::FullUIBaseWindowController;
        // The count and isFullUIWindowShown belong to the class, not to one window, so both
        // windows work on the same numbers. The test closes both again and leaves none counted.
        FullUIBaseWindowController main(u"main"_qs);
        FullUIBaseWindowController modal(u"modal"_qs);
        int modeSwitches = 0;
        main.onWindowWillClose = [&modeSwitches] { ++modeSwitches; };
        // Both windows report to the same counter, so it tells how often the mode was given up,
        // whichever window was closed.
        modal.onWindowWillClose = [&modeSwitches] { ++modeSwitches; };
        main.showWindow();
        modal.showWindow();
        QCOMPARE(FullUIBaseWindowController::visibleFullWindowCount(), 2);
        // Closing the modal while the main window stays open keeps the full-window mode.
        modal.close();
        // The modal's own handler was not called either: the callback waits for the last full
        // window, and one was still showing.
        QCOMPARE(modeSwitches, 0);
        QVERIFY(FullUIBaseWindowController::isFullUIWindowShown);
        main.close();
        QCOMPARE(modeSwitches, 1);
        QVERIFY(!FullUIBaseWindowController::isFullUIWindowShown);
        // A window closed again while hidden changes nothing.
        main.close();
        // A second close must neither call the handler again nor take the count below zero, which
        // would spoil it for the next window shown.
        QCOMPARE(modeSwitches, 1);
    }
};

// Supplies main() with the application object and runs the slots. The class with Q_OBJECT sits in
// a .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(TestMainWindowDecisions)
#include "test_decisions.moc"
