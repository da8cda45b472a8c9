// The home tab following the model and the connection events over fakes: the state reports, the
// analytics records and notifications each sequence sends, the option chips, the Always-On
// reconnect banner, the no-internet banner and events that come late, twice or half empty.

#include "HomeStatusDoubles.h"
#include "MainWindowDoubles.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/ImageHoverableButton.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/HomeStatusReactions.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QLabel>
#include <QtTest>

#include <vector>

#include <thread>

using namespace std::chrono_literals;
using State = XQVPNConnectionState;
using Chip = ConnectionOptionChipsType;

namespace {

// One localizer is shared by the whole process, so a test that changes its language puts the
// earlier one back before it ends.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

// A controller wired to fakes, with a feed to drive it. Members are destroyed in reverse order, so
// the feed and the controller go before the scheduler, the model and the events they were built
// with.
struct Home
{
    FakeScheduler scheduler;
    NotificationCenter center;
    FakeMainWindowActions actions;
    FakeMainWindowRouting routing;
    FakeHomeStatusLink link;
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    ConnectionEvents events;
    // Held by pointer because it can be built only after the first connection in the constructor,
    // and because one test destroys it while the signals live on.
    std::unique_ptr<MainSubController> controller;
    std::unique_ptr<FakeDaemonFeed> feed;
    QStringList banner;

    // Whether a banner was up just before the latest reachable report, noted before the controller
    // could take it down.
    bool hadBanner = false;

    explicit Home(bool withView = true)
    {
        actions.network = frankfurt();
        // Qt calls slots in the order they were connected. This one is connected before the
        // controller exists and so sees the banner as it was before the controller reacts.
        QObject::connect(&events, &ConnectionEvents::connectionReachable, &events,
                         [this] { hadBanner = controller->bannerState().has_value(); });
        controller = std::make_unique<MainSubController>(model, events, actions, routing, scheduler,
                                                         scheduler.clock(), center, text(), link);
        // Built after the controller, so the reachable signal from the feed's constructor finds it
        // listening. The feed keeps a reference to actions.state, which is why tests assign that
        // field before they deliver an event.
        feed = std::make_unique<FakeDaemonFeed>(model, events, actions.state);
        // The banner's error and reachability changes, recorded.
        QObject::connect(
            &events, &ConnectionEvents::errorConnectingToVPN, controller.get(),
            [this](const XQVPNConnectionError &error) { banner << u"show |"_qs + error.message; });
        // Connected after the controller was built, so the banner's description is already set
        // when this reads it. With the controller as context object, the connection ends when the
        // controller is destroyed.
        QObject::connect(&events, &ConnectionEvents::connectionUnreachable, controller.get(),
                         [this] { banner << u"show |"_qs + controller->bannerState()->description; });
        QObject::connect(&events, &ConnectionEvents::connectionReachable, controller.get(), [this] {
            // A hide is recorded only if a banner was up before the report and is gone after it. A
            // reachable report without a banner leaves no entry.
            if (hadBanner && !controller->bannerState())
                banner << u"hide"_qs;
        });
        if (withView)
            controller->view();
        // Work that building the controller left due is run first and its traces are then cleared,
        // so a test counts from empty lists. Clearing before running would let the start-up
        // records leak into the test.
        scheduler.runDue();
        actions.events.clear();
        link.reportedStates.clear();
        link.notifications.clear();
    }
    MainHomeView *view() { return controller->homeView(); }
    // Delivers what the link's thread would, and lets the main thread run it.
    void deliver(const std::function<void(FakeDaemonFeed &)> &callback)
    {
        // The feed emits at once. Queued calls run next, and the fake scheduler last, because
        // either of the first two can leave work due now. Time does not move here, so delayed work
        // waits until a test calls advance().
        callback(*feed);
        QCoreApplication::processEvents();
        scheduler.runDue();
    }
    QList<int> eventTypes() const
    {
        // Types are listed in the order they were sent, so comparing the list checks the order and
        // the number of records together.
        QList<int> types;
        for (const AnalyticsEvent &event : actions.events)
            types << event.type;
        return types;
    }
    QStringList notificationTitles() const
    {
        QStringList titles;
        for (const FakeHomeStatusLink::Shown &shown : link.notifications)
            titles << shown.title;
        return titles;
    }
};

} // namespace

Q_DECLARE_METATYPE(State)

class TestHomeStatus : public QObject
{
    Q_OBJECT

private:
    // Declared before the log, so the directory the log writes to is still there when the log is
    // destroyed.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    // One capture serves all the tests of the class, so a test that searches the log has to mark
    // its starting point first.
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs); }

    void intentionalConnectThenConnectedSendsOneConnectedRecordAfterASecond()
    {
        Home home;
        // The state is set before the event, as the feed compares it with the last one it sent:
        // here the model turns to connecting and then the event follows.
        home.actions.state = State::connecting;
        home.deliver([](auto &c) { c.onConnectingToVPN(true); });
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        QCOMPARE(home.link.reportedStates, (QList<State>{State::connecting, State::connected}));
        // Nothing yet: an intentional connect sends no record of its own, and the connected record
        // is still waiting for its second to pass.
        QVERIFY(home.eventTypes().isEmpty());
        home.scheduler.advance(999ms);
        QVERIFY(home.eventTypes().isEmpty());
        // 999 ms and 1 ms make exactly the one-second delay, so the two checks hold it from both
        // sides.
        home.scheduler.advance(1ms);
        QCOMPARE(home.eventTypes(), QList<int>{19});
        // Five more seconds show that the record is sent once and not repeated.
        home.scheduler.advance(5s);
        QCOMPARE(home.eventTypes(), QList<int>{19});
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::disconnect);
        QCOMPARE(home.view()->connectionStateField()->text(),
                 text().text(LocalizationKey::mainViewConnectedToLabel));
    }

    void automaticConnectSendsItsRecordAtOnce()
    {
        Home home;
        home.actions.state = State::connecting;
        home.deliver([](auto &c) { c.onConnectingToVPN(false); });
        // Seen right after the delivery, without advancing the clock: this record has no delay,
        // unlike the connected one.
        QCOMPARE(home.eventTypes(), QList<int>{18});
        QCOMPARE(home.actions.events.first().parameters.value(AnalyticsParameter::networkName).toString(),
                 u"Frankfurt"_qs);
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connecting);
        QVERIFY(home.actions.settingsChangingDisabled);
    }

    void disconnectedRecord_data()
    {
        QTest::addColumn<bool>("intentional");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<int>("records");
        // Only the pair of both flags suppresses the record. Any other combination sends one.
        QTest::newRow("both") << true << true << 0;
        QTest::newRow("intentional only (sign-out)") << true << false << 1;
        QTest::newRow("by user only") << false << true << 1;
        QTest::newRow("neither (dropped)") << false << false << 1;
    }
    void disconnectedRecord()
    {
        QFETCH(bool, intentional);
        QFETCH(bool, byUser);
        QFETCH(int, records);
        Home home;
        home.actions.state = State::connected;
        // The connection has to come up first, since the end of one that was never up gives no
        // notification.
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        // Two seconds are past the one-second delay, so the connected record is sent here and
        // cleared below. Otherwise it could be counted with the disconnect.
        home.scheduler.advance(2s);
        home.actions.events.clear();
        home.link.notifications.clear();
        home.actions.state = State::disconnected;
        home.deliver([=](auto &c) { c.onDisconnectedFromVPN(intentional, byUser); });
        // A list of that many entries, each 22: empty for the first row and {22} for the other
        // three.
        QCOMPARE(home.eventTypes(), QList<int>(records, 22));
        // The check is guarded because first() must not be called on an empty list. The expected 2
        // is the default value of the fake link's protocol field.
        if (records)
            QCOMPARE(home.actions.events.first().parameters.value(AnalyticsParameter::vpnProtocol).toInt(),
                     2);
        QCOMPARE(home.link.reportedStates.last(), State::disconnected);
        // The notification comes in all four rows, also in the one that sends no record: the flags
        // affect the record alone.
        QCOMPARE(home.notificationTitles(), QStringList{u"Disconnected from Frankfurt"_qs});
        // isHidden() reads the widget's own flag and so works without a window on screen, where
        // isVisible() would be false for every child.
        QVERIFY(home.view()->connectionInfoView()->isHidden());
        QVERIFY(!home.controller->connectedTimerHelper());
        QVERIFY(!home.actions.settingsChangingDisabled);
    }

    void notificationsOffShowNothingElseTheSame()
    {
        Home home;
        home.link.connectNotifications = false;
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        home.actions.state = State::disconnected;
        home.deliver([](auto &c) { c.onDisconnectedFromVPN(false, false); });
        QVERIFY(home.link.notifications.isEmpty());
        // The display still follows the state. The setting silences the notifications and nothing
        // else that is checked here.
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connect);
    }

    void connectedNotificationFollowsTheNetworkReports()
    {
        Home home;
        home.link.wifiSecurity = true;
        // This report arrives before the connection and is remembered, so that the connected event
        // can choose its title by it.
        home.deliver([](auto &c) { c.onUnsecuredNetworkConnected(true); });
        QVERIFY(home.controller->reactions().isUnsecured());
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        QCOMPARE(home.notificationTitles(),
                 QStringList{text().text(LocalizationKey::autoConnectedToUnsecuredWiFiNotificationTitle)});
        QCOMPARE(home.link.notifications.first().category, QAUINotificationCategory::connecivity);
        // The secured report takes the remembered flag back, so the next connection gets the
        // ordinary title again.
        home.deliver([](auto &c) { c.onSecuredNetworkConnected(); });
        home.actions.network.reset();
        home.actions.state = State::disconnected;
        // Without going down in between, the second connected event would be a duplicate and would
        // show nothing.
        home.deliver([](auto &c) { c.onDisconnectedFromVPN(false, false); });
        home.link.notifications.clear();
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        // With no location chosen the title ends in "N/A" where the name would stand.
        QCOMPARE(home.notificationTitles(),
                 QStringList{text().text(LocalizationKey::mainViewConnectedToLabel) + u" N/A"_qs});
    }

    void reconnecting_data()
    {
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QList<int>>("records");
        QTest::addColumn<QList<State>>("reported");
        QTest::addColumn<bool>("bannerShown");
        // Always-On: the banner, the menus told "connecting", one record.
        QTest::newRow("Always-On") << true << false << QList<int>{18} << QList<State>{State::connecting}
                                   << true;
        // Without Always-On and not connected: the connecting entry runs, a second record follows.
        QTest::newRow("automatic") << false << false << QList<int>{18, 18} << QList<State>{State::connecting}
                                   << false;
        // Without Always-On while the daemon still says connected: nothing changes but the record.
        QTest::newRow("still connected") << false << true << QList<int>{18} << QList<State>{} << false;
    }
    void reconnecting()
    {
        QFETCH(bool, alwaysOn);
        QFETCH(bool, connected);
        Home home;
        home.link.alwaysOn = alwaysOn;
        // This is the link's own answer. The state the feed reads is left alone, so no row sends a
        // model change and the outcome rests on the two link values and the event.
        home.link.connectedToVPN = connected;
        home.deliver([](auto &c) { c.onReConnectingToVPN(); });
        QTEST(home.eventTypes(), "records");
        // As vectors: two empty lists may hold a null and a non-null buffer.
        QFETCH(QList<State>, reported);
        QCOMPARE(std::vector<State>(home.link.reportedStates.cbegin(), home.link.reportedStates.cend()),
                 std::vector<State>(reported.cbegin(), reported.cend()));
        QTEST(home.controller->isAlwaysOnReconnectShown(), "bannerShown");
        // The banner and the ordinary controls take each other's place, so exactly one of them is
        // hidden in every row.
        QCOMPARE(home.view()->alwaysOnReconnectView()->isHidden(), !alwaysOn);
        QCOMPARE(home.view()->controllerContainerView()->isHidden(), alwaysOn);
        QCOMPARE(home.link.notifications.size(), 1);
        // The flag follows the connection and not Always-On: it is true in the first two rows and
        // false for "still connected".
        QCOMPARE(home.actions.autoReconnect, !connected);
        // Each report sends its record again; the banner shows once.
        home.actions.events.clear();
        home.deliver([](auto &c) { c.onReConnectRequested(); });
        // Checked with contains because a row may send more than one record for a single report.
        // The notification count below is exact, one for each of the two reports.
        QVERIFY(home.eventTypes().contains(18));
        QCOMPARE(home.link.notifications.size(), 2);
    }

    void alwaysOnBannerNeedsALocation()
    {
        Home home;
        home.link.alwaysOn = true;
        home.actions.network.reset();
        home.deliver([](auto &c) { c.onReConnectingToVPN(); });
        // Without a location neither the banner, nor the state report, nor the auto-reconnect flag
        // is set: the whole Always-On path is left out, not just its display.
        QVERIFY(!home.controller->isAlwaysOnReconnectShown());
        QVERIFY(home.link.reportedStates.isEmpty());
        QVERIFY(!home.actions.autoReconnect);
    }

    void alwaysOnBannerShowsOnceAndConnectedHidesIt()
    {
        Home home;
        // Always-On is read from two places: the banner goes by the link's value, the option chips
        // by the one in actions. Both are set to describe one consistent situation.
        home.link.alwaysOn = true;
        home.actions.alwaysOn = true;
        home.controller->reactions().changeToAutoReconnectState();
        home.controller->reactions().changeToAutoReconnectState();
        // Two calls, one report: the second finds the banner already shown and reports nothing.
        QCOMPARE(home.link.reportedStates, QList<State>{State::connecting});
        MainHomeView *view = home.view();
        QCOMPARE(view->connectionStateField()->text(),
                 text().text(LocalizationKey::mainViewConnectingToLabel));
        QCOMPARE(view->connectionStateField()->palette().color(QPalette::WindowText), QColor(Qt::white));
        // No connection event and no model change was sent, so the connecting look comes from the
        // call on the reactions alone.
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::connecting);
        QVERIFY(home.actions.autoReconnect);
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        QVERIFY(view->alwaysOnReconnectView()->isHidden());
        QVERIFY(!view->controllerContainerView()->isHidden());
        QVERIFY(!home.actions.autoReconnect);
        // A hide on a hidden banner leaves the flag alone.
        home.actions.autoReconnect = true;
        home.controller->hideAlwaysOnReconnect();
        QVERIFY(home.actions.autoReconnect);
    }

    void alwaysOnBannerSwitchesAlwaysOnOff()
    {
        Home home;
        home.link.alwaysOn = true;
        int posted = 0;
        home.center.addObserver(u"settingsUpdated"_qs, nullptr, [&posted](const QVariantMap &) { ++posted; });
        home.deliver([](auto &c) { c.onReConnectingToVPN(); });
        AlwaysOnReconnectView *banner = home.view()->alwaysOnReconnectView();
        // Offered because Always-On is not enforced here. The enforced case below shows the same
        // banner with the button hidden.
        QVERIFY(!banner->disableAlwaysOnButton()->isHidden());
        QCOMPARE(banner->disableAlwaysOnButton()->text(),
                 text().text(LocalizationKey::alwaysOnReconnectDisableButton));
        QCOMPARE(banner->attemptingToReconnectTitle()->text(),
                 text().text(LocalizationKey::alwaysOnReconnectAttempting));
        QVERIFY(banner->descriptionField()->text().contains(GlobalConstants::appProductName()));
        banner->disableAlwaysOnButton()->click();
        // The order matters: the setting has to be stored before the changes are applied, or the
        // old value would be applied.
        QCOMPARE(home.link.calls, (QStringList{u"setAlwaysOn 0"_qs, u"applySettingsChanges"_qs}));
        QCOMPARE(posted, 1);
        // The banner stays until the state changes.
        QVERIFY(!banner->isHidden());
    }

    void enforcedAlwaysOnShowsTheBannerWithoutTheButton()
    {
        Home home;
        home.link.alwaysOn = true;
        home.link.alwaysOnEnforced = true;
        home.deliver([](auto &c) { c.onReConnectingToVPN(); });
        AlwaysOnReconnectView *banner = home.view()->alwaysOnReconnectView();
        QVERIFY(!banner->isHidden());
        QVERIFY(banner->disableAlwaysOnButton()->isHidden());
    }

    void connectionErrorShowsTheMessageThenDisconnected()
    {
        Home home;
        // The feed has disconnected as its last state too, so the model sends no change and
        // everything below comes from the error event alone.
        home.actions.state = State::disconnected;
        home.deliver([](auto &c) {
            c.onErrorConnectingToVPN(XQVPNConnectionError{u"Gateway refused the tunnel"_qs});
        });
        QCOMPARE(home.banner, QStringList{u"show |Gateway refused the tunnel"_qs});
        // One error leads to two equal reports of disconnected, but to a single record.
        QCOMPARE(home.link.reportedStates, (QList<State>{State::disconnected, State::disconnected}));
        QCOMPARE(home.eventTypes(), QList<int>{22});
        // A connection that never came up: the banner says it, no notification.
        QVERIFY(home.notificationTitles().isEmpty());
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connect);
        // An error without text still ends disconnected.
        home.deliver([](auto &c) { c.onErrorConnectingToVPN(XQVPNConnectionError{}); });
        // The recorder puts the message after the bar, so an empty message leaves the bare prefix.
        QCOMPARE(home.banner.last(), u"show |"_qs);
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connect);
    }

    void interruptedOnlyRecords_data()
    {
        QTest::addColumn<bool>("withError");
        QTest::newRow("no error") << false;
        QTest::newRow("error") << true;
    }
    void interruptedOnlyRecords()
    {
        QFETCH(bool, withError);
        Home home;
        home.actions.state = State::connected;
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        // Lets the delayed connected record go out before the list is cleared, so the
        // interruption's record is the only one left.
        home.scheduler.advance(2s);
        home.actions.events.clear();
        home.link.reportedStates.clear();
        std::optional<ZQError> error;
        if (withError) {
            error = ZQError();
            // Any code would do: the check below asks whether the parameter is present, not what
            // its value is.
            error->code = 57;
        }
        home.deliver([error](auto &c) { c.connectionToVPNInterrupted(error); });
        QCOMPARE(home.eventTypes(), QList<int>{24});
        QCOMPARE(home.actions.events.first().parameters.contains(AnalyticsParameter::errorCode), withError);
        // The call stack text must be filled in both rows, with an error or without.
        QVERIFY(!home.actions.events.first()
                     .parameters.value(AnalyticsParameter::callStackString)
                     .toString()
                     .isEmpty());
        // An interruption does not change the state by itself. The display stays connected until
        // the daemon reports something else.
        QVERIFY(home.link.reportedStates.isEmpty());
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::disconnect);
    }

    void onlyTheFirstReachableAfterUnreachableHidesTheBanner()
    {
        Home home;
        // No banner is up yet, so this reachable report must leave no entry.
        home.deliver([](auto &c) { c.onConnectionReachable(); });
        QVERIFY(home.banner.isEmpty());
        home.deliver([](auto &c) { c.onConnectionUnReachable(); });
        home.deliver([](auto &c) { c.onConnectionUnReachable(); });
        // Each unreachable report is recorded, also the second one that finds the banner up.
        QCOMPARE(home.banner.size(), 2);
        QVERIFY(home.banner.first().contains(GlobalConstants::appProductName()));
        QVERIFY(!home.controller->isConnectionReachable());
        home.deliver([](auto &c) { c.onConnectionReachable(); });
        home.deliver([](auto &c) { c.onConnectionReachable(); });
        // The first two entries are the shows. What follows is one hide for two reachable reports,
        // as the second found no banner to take down.
        QCOMPARE(home.banner.mid(2), QStringList{u"hide"_qs});
    }

    void trustedWiredReport_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("menuRefreshes");
        QTest::addColumn<int>("notices");
        // Neither the menus nor the user hear of it: this is the one row without a menu refresh.
        QTest::newRow("Always-On off the trusted network: nothing")
            << false << true << State::disconnected << false << 0 << 0;
        // A notice needs three things at once: the trusted network, no connection, and a pause not
        // yet announced. The next two rows each break one of them and keep the menu refresh.
        QTest::newRow("trusted, disconnected") << true << true << State::disconnected << false << 1 << 1;
        QTest::newRow("trusted, connected") << true << false << State::connected << false << 1 << 0;
        QTest::newRow("trusted, pause announced") << true << false << State::disconnected << true << 1 << 0;
    }
    void trustedWiredReport()
    {
        QFETCH(bool, trusted);
        QFETCH(bool, alwaysOn);
        QFETCH(State, state);
        QFETCH(bool, announced);
        Home home;
        home.actions.trustedWired = trusted;
        home.actions.alwaysOn = alwaysOn;
        home.actions.state = state;
        home.link.pauseAnnounced = announced;
        // In the connected row the feed sends the model change ahead of this event. That change
        // posts nothing, so the expected count of zero speaks for the report itself.
        home.deliver([](auto &c) { c.onTrustedWiredNetworkStatusUpdated(); });
        QTEST(int(home.link.calls.count(u"refreshMenusSwgStatus"_qs)), "menuRefreshes");
        QTEST(int(home.link.notifications.size()), "notices");
        if (!home.link.notifications.isEmpty())
            QCOMPARE(home.link.notifications.first().title,
                     text().text(LocalizationKey::trustedNetworkOnTitle));
    }

    void alwaysOnChangeSetsTheButton()
    {
        Home home;
        home.actions.alwaysOn = true;
        home.deliver([](auto &c) { c.onAlwaysOnStatusChanged(true); });
        // Still disconnected, yet the button reads as a disabled disconnect: Always-On overrides
        // the look the state alone would give.
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::disconnectDisabled);
        QCOMPARE(home.view()->connectionOptionsView()->options(), QList<Chip>{Chip::alwaysOn});
        QVERIFY(!home.view()->connectionOptionsView()->isHidden());
        home.actions.alwaysOn = false;
        home.actions.state = State::connected;
        // The state was moved together with the flag, so the model turns to connected first and
        // the event then finds both new values.
        home.deliver([](auto &c) { c.onAlwaysOnStatusChanged(false); });
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::disconnect);
        // With its last chip gone the row hides itself instead of leaving an empty strip.
        QVERIFY(home.view()->connectionOptionsView()->isHidden());
    }

    void chipsFollowTheLocationAndAreNotRebuiltForAnEqualList()
    {
        Home home;
        MainConnectionOptionsView *row = home.view()->connectionOptionsView();
        QVERIFY(row->isHidden());
        ZQNetworkItem location = frankfurt();
        location.dnsFiltering = true;
        home.actions.network = location;
        // The location is set in actions as well as passed in, so the chips get the same answer
        // whichever of the two they are built from.
        home.controller->updateNetwork(location);
        QCOMPARE(row->options(), QList<Chip>{Chip::dnsFiltering});
        QVERIFY(!row->isHidden());
        const int builds = row->buildCount();
        // The state is not changed, so these events come without a model change. Each may refresh
        // the chips, but the list is equal and the widgets must be kept.
        home.deliver([](auto &c) { c.onConnectingToVPN(true); });
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        QCOMPARE(row->buildCount(), builds);
        home.link.swgActive = true;
        home.controller->onSwgStatusUpdated();
        QCOMPARE(row->options(), (QList<Chip>{Chip::swg, Chip::dnsFiltering}));
        // One rebuild for the changed list: the web gateway chip comes in ahead of the one already
        // shown.
        QCOMPARE(row->buildCount(), builds + 1);
    }

    void allSixChipsInTheirShapes()
    {
        MainConnectionOptionsView row(text());
        // Seven entries, one of them absent. The absent one is dropped without leaving a gap,
        // which gives six chips.
        row.configure({Chip::swg, std::nullopt, Chip::trustedWiredNetwork, Chip::alwaysOn,
                       Chip::splitTunneling, Chip::dnsFiltering, Chip::privateDNS});
        row.show();
        // Shown and laid out first, so that the heights and sizes checked below are those of a
        // finished layout.
        QCoreApplication::processEvents();
        const QList<QWidget *> chips = row.chipViews();
        QCOMPARE(chips.size(), 6);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(chips.at(i)->height(), MainConnectionOptionsView::statusChipHeight);
            // Position is used as the enum value, so this holds only while the first three chips
            // are passed in the order of their values 0, 1 and 2.
            QCOMPARE(chips.at(i)->findChildren<QAbstractButton *>().first()->text(),
                     ConnectionOptionChip::title(Chip(i), text()));
        }
        for (int i = 3; i < 6; ++i)
            QCOMPARE(chips.at(i)->size(), QSize(32, 32));
        // Only absent chips: an empty row; the same list twice builds once.
        MainConnectionOptionsView empty(text());
        empty.configure({std::nullopt, std::nullopt});
        QVERIFY(empty.chipViews().isEmpty());
        // An empty result equals what the new row already shows, so nothing was built at all.
        QCOMPARE(empty.buildCount(), 0);
        // The same six chips without the absent entry. The comparison is made after dropping
        // absent ones, so this counts as an equal list and the count stays at one.
        row.configure({Chip::swg, Chip::trustedWiredNetwork, Chip::alwaysOn, Chip::splitTunneling,
                       Chip::dnsFiltering, Chip::privateDNS});
        QCOMPARE(row.buildCount(), 1);
    }

    void languageChangeRebuildsTheChipsAndTheBannerTexts()
    {
        Home home;
        home.link.alwaysOn = true;
        // This puts the chip in the row, while the link's value above brings up the banner. Both
        // have to be on screen before the language changes.
        home.actions.alwaysOn = true;
        home.deliver([](auto &c) { c.onAlwaysOnStatusChanged(true); });
        home.deliver([](auto &c) { c.onReConnectingToVPN(); });
        MainConnectionOptionsView *row = home.view()->connectionOptionsView();
        const int builds = row->buildCount();
        const QString before = text().languageCode();
        text().setLanguage(u"de"_qs);
        // The list of chips is the same as before, yet the row is rebuilt, because its titles
        // depend on the language.
        QCOMPARE(row->buildCount(), builds + 1);
        QCOMPARE(row->chipViews().first()->findChildren<QAbstractButton *>().first()->text(),
                 text().text(LocalizationKey::always_on_vpn_label));
        AlwaysOnReconnectView *banner = home.view()->alwaysOnReconnectView();
        QCOMPARE(banner->attemptingToReconnectTitle()->text(),
                 text().text(LocalizationKey::alwaysOnReconnectAttempting));
        // Setting a new title must not bring back a default colour, so the colour is checked after
        // the retitling.
        QCOMPARE(banner->disableAlwaysOnButton()->titleColor(),
                 AlwaysOnReconnectView::alwaysOnButtonTitleColor());
        // The banner had set the label to connecting, and the new language must keep that meaning,
        // not fall back to the text for the model's disconnected state.
        QCOMPARE(home.view()->connectionStateField()->text(),
                 text().text(LocalizationKey::mainViewConnectingToLabel));
        text().setLanguage(before);
    }

    // Disconnected, a language change retitles the label "Disconnected", never "Connect to".
    void languageChangeWhileDisconnected()
    {
        Home home;
        home.view();
        const QString before = text().languageCode();
        text().setLanguage(u"fr"_qs);
        QCOMPARE(home.view()->connectionStateField()->text(),
                 text().text(LocalizationKey::disconnectedStatusTitle));
        // Going back is a second language change, so the label keeps the "Disconnected" title and
        // does not return to the one it had at first.
        text().setLanguage(before);
        QCOMPARE(home.view()->connectionStateField()->text(),
                 text().text(LocalizationKey::disconnectedStatusTitle));
    }

    void lateEventsAfterTheControllerIsGoneTouchNothing()
    {
        auto home = std::make_unique<Home>();
        // The model, the events and the feed live on, so the signals below are really sent, just
        // with no controller to receive them.
        home->controller.reset();
        home->deliver([](auto &c) { c.onConnectedToVPN(); });
        home->deliver([](auto &c) { c.onDisconnectedFromVPN(false, false); });
        home->deliver([](auto &c) { c.onConnectionUnReachable(); });
        // The fixture cleared these lists after start-up, so any entry would come from a late
        // event.
        QVERIFY(home->actions.events.isEmpty());
        QVERIFY(home->link.reportedStates.isEmpty());
    }

    void eventsFromTheLinkThreadRunOnTheMainThread()
    {
        Home home;
        // Fetched on the main thread and copied into the lambda, so the thread holds its own share
        // of the delegate. The fixture's feed is not used here.
        const std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> link = home.events.vpnStatusDelegate();
        std::thread linkThread([link] {
            link->onConnectingToVPN(true);
            link->onConnectedToVPN();
        });
        // The main thread is blocked until the link thread has finished, so the callbacks must
        // return without waiting for the main thread to handle them.
        linkThread.join();
        // The waiting check runs the event loop, which is where the handed-over calls are carried
        // out. They must arrive in the order they were made.
        QTRY_COMPARE(home.link.reportedStates, (QList<State>{State::connecting, State::connected}));
    }

    // The first paint, a shown window and the router's replay paint the model; none posts a
    // notification, and only the replay reports the state and sends its record.
    void refreshesPostNothingAndOnlyTheReplayReports()
    {
        // Built without a view, so that the next line is the first paint and its effects are not
        // cleared by the fixture.
        Home home(false);
        home.controller->view();
        home.controller->windowShown();
        home.controller->windowShown();
        // Past the one-second delay, so a record scheduled by one of the paints would show up in
        // the checks.
        home.scheduler.advance(2s);
        QVERIFY(home.eventTypes().isEmpty());
        QVERIFY(home.link.reportedStates.isEmpty());
        // The same disconnected state as before, but this call does report it and sends its
        // record, once each.
        home.controller->updateStatusViewUIOnLoaded();
        home.scheduler.advance(2s);
        QCOMPARE(home.link.reportedStates, QList<State>{State::disconnected});
        QCOMPARE(home.eventTypes(), QList<int>{22});
        QVERIFY(home.link.notifications.isEmpty());
        QCOMPARE(home.view()->connectionStateField()->text(),
                 text().text(LocalizationKey::mainViewConnectToLabel));
    }

    void unexpectedOrderKeepsTheDisplayConsistent()
    {
        Home home;
        QStringList ticks;
        home.center.addObserver(
            MainSubController::tickTimeUpdated, nullptr,
            [&ticks](const QVariantMap &info) { ticks << info.value(u"timeConnected"_qs).toString(); });
        // Disconnected before anything connected, then connected twice: one ticker.
        home.deliver([](auto &c) { c.onDisconnectedFromVPN(false, false); });
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connect);
        home.actions.state = State::connected;
        // The connection starts at the fake clock's present time, so one second of advance takes
        // the shown time to its first full second.
        home.actions.connectedAt = home.scheduler.clock().now();
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        // A repeated connected event must not start another ticker beside the first: two of them
        // would post two ticks for the same second.
        home.deliver([](auto &c) { c.onConnectedToVPN(); });
        home.scheduler.advance(1s);
        // One ticker: one tick per shown second.
        QCOMPARE(ticks.size(), 1);
        // Connecting after connected: the connecting display, the ticker stopped.
        home.actions.state = State::connecting;
        home.deliver([](auto &c) { c.onConnectingToVPN(true); });
        // The ticker and the panel belong to the connected display, so both must go although no
        // disconnected event was sent.
        QVERIFY(!home.controller->connectedTimerHelper());
        QVERIFY(home.view()->connectionInfoView()->isHidden());
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::connecting);
        // No internal address anywhere: the panel says so.
        home.deliver([](auto &c) { c.onInternalIpChanged(std::nullopt); });
        QCOMPARE(home.view()->connectionInfoView()->externalIpField()->text(),
                 MainConnectionInfoView::notDefinedText);
    }

    void latencyIsLoggedAndNotSent()
    {
        Home home;
        // Marks where this test begins in the shared log, so that lines from earlier tests are not
        // taken for its own.
        m_log->mark();
        home.deliver([](auto &c) { c.onVPNLatencyMeasurementResultReceived(u"42 ms"_qs, 2); });
        // The result is written to the log as an event, but no analytics record goes out with it.
        QVERIFY(home.actions.events.isEmpty());
        QVERIFY(m_log->containsText(u"onVPNLatencyMeasurementResultReceived: 42 ms"_qs));
        QVERIFY(m_log->containsText(u"Ping event: "_qs));
    }
};

QTEST_MAIN(TestHomeStatus)
#include "test_home_status.moc"
