// The home tab in the tray's real composition against the stand-in daemon, in the order the
// running application gets its signals: a refresh of the screen posts nothing, the user's
// disconnect reaches the application model at once, the trusted-network policy reaches the chips,
// a daemon gone or restarted shows no tunnel, the connected and disconnected notifications
// come only for a real change of the tunnel, and each appearance of the tab shows the daemon's
// location again, tells the menus and records it.

#include "sim/SimTray.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "models/applicationmodel/ApplicationModel.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "services/servicelayer/ServiceLayer.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QJsonArray>
#include <QLabel>
#include <QList>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>

using State = XQVPNConnectionState;
using namespace std::chrono_literals;

namespace {

// The daemon starts with the demo account signed in.
void signedIn(QJsonObject &scenario)
{
    QJsonObject state = scenario.value(u"state"_qs).toObject();
    state.insert(u"isLoggedIn"_qs, true);
    scenario.insert(u"state"_qs, state);
}

::MainSubController &home(SimTray &tray)
{
    return *dynamic_cast<::MainSubController *>(tray.navigator().mainSubController());
}

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// Every analytics record the daemon got, oldest first.
QJsonArray analyticsRecords(SimTray &tray)
{
    return tray.control()
        .call(u"control.analytics"_qs)
        .value(u"result"_qs)
        .toObject()
        .value(u"events"_qs)
        .toArray();
}

QList<int> analyticsTypes(SimTray &tray)
{
    QList<int> types;
    const QJsonArray events = analyticsRecords(tray);
    for (const QJsonValue &event : events)
        types << event.toObject().value(u"type"_qs).toInt();
    return types;
}

// The records of `type` the daemon got, oldest first.
QList<AnalyticsEvent> analyticsOf(SimTray &tray, AnalyticsEventType type)
{
    QList<AnalyticsEvent> records;
    const QJsonArray events = analyticsRecords(tray);
    for (const QJsonValue &event : events) {
        const AnalyticsEvent record = AnalyticsEvent::fromJson(event.toObject());
        if (record.type == int(type))
            records << record;
    }
    return records;
}

// The connected and disconnected notifications the home tab posted since the last mark.
QStringList connectionNotices(const LogCapture &log)
{
    QStringList notices;
    for (const QString &line : log.lines()) {
        if (line.contains(u"Showing notification: Connected"_qs) ||
            line.contains(u"Showing notification: Wi-Fi connection is secured"_qs))
            notices << u"connected"_qs;
        else if (line.contains(u"Disconnected notification shown to user"_qs))
            notices << u"disconnected"_qs;
    }
    return notices;
}

// Runs the main loop until what the application scheduled `delay` from now has run.
bool passed(std::chrono::milliseconds delay)
{
    bool done = false;
    Scheduler::main().scheduleAfter(delay, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, int(delay.count()) + 10000);
}

// The router's replay, half a second after the signed-in screens, has run since the last mark.
bool replayed(SimTray &tray, const LogCapture &log)
{
    return tray.waitFor(
        [&log] { return log.contains(u"MainSubController: updateStatusViewUIOnLoaded called"_qs); });
}

// The tray up with the daemon signed in, past the router's replay, and the main window shown.
struct Tray
{
    SimTray tray{signedIn};
    bool start(LogCapture &log, bool openWindow = true)
    {
        log.mark();
        if (!tray.start())
            return false;
        if (!replayed(tray, log))
            return false;
        if (!openWindow)
            return true;
        tray.navigator().openMainWindow();
        // In the background mode the window stays hidden: its widgets are built all the same.
        home(tray).view();
        return home(tray).homeView() != nullptr;
    }
    ::MainSubController &tab() { return home(tray); }
    MainHomeView &view() { return *tab().homeView(); }
    bool connect()
    {
        tab().connectTap(QVariant());
        return tray.waitFor([this] {
            return tray.model().connectionState() == State::connected &&
                   (!tab().homeView() ||
                    view().connectButton()->currentState() == ConnectButtonStates::disconnect);
        }) && passed(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                               50));
        // (The next tap is a deliberate one, not the second half of a double click.)
    }
};

} // namespace

class TestHomeTraySim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs); }
    // Each test has its own daemon: the link starts afresh.
    void cleanup() { daemonlink::DaemonLinkHub::shared().reset(); }

    void showingTheWindowWhileConnectedPostsNothing()
    {
        Tray t;
        QVERIFY2(t.start(*m_log, false), qPrintable(t.tray.error()));
        QVERIFY(t.connect());
        QVERIFY(t.tray.waitFor([&] { return analyticsTypes(t.tray).count(19) == 1; }));
        m_log->mark();

        // The widgets built while connected (unless the launch built them), then shown again.
        t.tab().view();
        for (int i = 0; i < 3; ++i)
            t.tray.navigator().openMainWindow();
        t.tab().windowShown();
        // The connected record would follow a second after a replay.
        QVERIFY(passed(1500ms));
        QCOMPARE(connectionNotices(*m_log), QStringList());
        QCOMPARE(analyticsTypes(t.tray).count(19), 1);
        QCOMPARE(t.view().connectionStateField()->text(), text(LocalizationKey::mainViewConnectedToLabel));
    }

    // Showing the window, coming back from another tab and showing the window again after it was
    // hidden: each time the tab shows the daemon's location, tells the menus and records it once.
    void eachAppearanceShowsTellsAndRecordsTheLocation()
    {
        Tray t;
        QVERIFY2(t.start(*m_log, false), qPrintable(t.tray.error()));
        const std::optional<ZQNetworkItem> current = t.tray.model().currentLocation();
        QVERIFY(current);
        appnav::AppNavigatorUI &nav = t.tray.navigator();
        QWidget *window = nullptr;
        const auto windowShown = [&] {
            window = nav.generalWindowController()->window();
            return window && window->isVisible() && t.tab().homeView() && t.view().isVisible();
        };
        using Tabs = appnav::MainWindowTabs;
        const auto select = [&](Tabs::TopTab tab) {
            nav.generalWindowContentController()->selectTab(Tabs::MenuBar::topTab(tab));
        };
        const QList<std::pair<QString, std::function<bool()>>> appearances{
            {u"window shown"_qs,
             [&] {
                 nav.changeAppMode(AppMode::fullApplication);
                 return true;
             }},
            {u"back from the locations tab"_qs,
             [&] {
                 select(Tabs::TopTab::networks);
                 // The page left fades out before it hides.
                 const bool left = t.tray.waitFor([&] { return !t.view().isVisible(); });
                 select(Tabs::TopTab::home);
                 return left;
             }},
            {u"window hidden and shown again"_qs,
             [&] {
                 nav.closeMainWindow();
                 if (!t.tray.waitFor([&] { return !window->isVisible(); }))
                     return false;
                 nav.changeAppMode(AppMode::fullApplication);
                 return true;
             }},
        };
        for (const auto &[name, appear] : appearances) {
            const int before = analyticsOf(t.tray, AnalyticsEventType::locationShown).size();
            m_log->mark();
            QVERIFY2(appear(), qPrintable(name));
            QVERIFY2(t.tray.waitFor(windowShown), qPrintable(name));
            QVERIFY2(t.tray.waitFor([&] {
                return analyticsOf(t.tray, AnalyticsEventType::locationShown).size() > before;
            }),
                     qPrintable(name));
            // What the appearance queued has run: one record for one appearance.
            QVERIFY(passed(500ms));
            const QList<AnalyticsEvent> records = analyticsOf(t.tray, AnalyticsEventType::locationShown);
            QCOMPARE(records.size(), before + 1);
            const AnalyticsEvent &shown = records.last();
            QCOMPARE(shown.category, int(AnalyticsCategory::userInteraction));
            QCOMPARE(shown.parameters.value(AnalyticsParameter::networkId).toString(), current->id);
            QCOMPARE(shown.parameters.value(AnalyticsParameter::networkName).toString(), current->title());
            QCOMPARE(shown.triggeredBy, AnalyticsTrigger::button(t.view().networkTitleField()->text()));
            QVERIFY(!shown.contextIncludes);
            QVERIFY(!shown.wantsBeIgnoredIfRecentlySent);
            QCOMPARE(t.view().networkTitleField()->text(), current->title());

            // Appeared, the menus told, then recorded.
            const QList<int> order =
                m_log->positions({u"MainSubController: viewDidAppear called"_qs,
                                  u"Triggering updateSelectedNetwork on menuService"_qs,
                                  u"MenuService: the menus follow the daemon's current location"_qs,
                                  u"Sending analytics event: AnalyticsEvent(category: 0, type: 20"_qs});
            QVERIFY2(!order.contains(-1), qPrintable(name));
            QVERIFY2(std::is_sorted(order.cbegin(), order.cend()), qPrintable(name));
        }
    }

    void userDisconnectReachesTheApplicationModelAtOnce()
    {
        Tray t;
        QVERIFY2(t.start(*m_log), qPrintable(t.tray.error()));
        QVERIFY(t.connect());
        QVERIFY(t.tray.waitFor(
            [] { return ServiceLayer::sharedAppModel().currentConnectionState() == State::connected; }));

        t.view().connectButton()->click();
        // Before the daemon confirms, the model shows the user's disconnect, for every view alike.
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        QVERIFY(t.tray.model().isIntentionalDisconnectShown());
        QCOMPARE(ServiceLayer::sharedAppModel().currentConnectionState(), State::disconnected);
        QCOMPARE(t.view().connectButton()->currentState(), ConnectButtonStates::connect);
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() == State::disconnected; }));
    }

    void trustedNetworkPolicyReachesTheHomeChips()
    {
        Tray t;
        QVERIFY2(t.start(*m_log), qPrintable(t.tray.error()));
        MainConnectionOptionsView *chips = t.view().connectionOptionsView();
        QVERIFY(!chips->options().contains(ConnectionOptionChipsType::trustedWiredNetwork));

        QVERIFY(t.tray.sendEvent(u"settings"_qs, u"onUpdated"_qs, {},
                                 {{u"hasStandaloneTrustedNetworkPolicy"_qs, true},
                                  {u"isStandaloneTrustedNetworkConnected"_qs, true}}));
        QVERIFY(t.tray.waitFor(
            [&] { return chips->options().contains(ConnectionOptionChipsType::trustedWiredNetwork); }));

        QVERIFY(t.tray.sendEvent(u"settings"_qs, u"onUpdated"_qs, {},
                                 {{u"isStandaloneTrustedNetworkConnected"_qs, false}}));
        QVERIFY(t.tray.waitFor(
            [&] { return !chips->options().contains(ConnectionOptionChipsType::trustedWiredNetwork); }));
    }

    void daemonGoneThenBackDisconnected()
    {
        Tray t;
        QVERIFY2(t.start(*m_log), qPrintable(t.tray.error()));
        QVERIFY(t.connect());
        QVERIFY(t.tab().connectedTimerHelper());
        QVERIFY(!t.view().connectionInfoView()->isHidden());
        m_log->mark();

        // Gone: no tunnel anyone vouches for, nothing ticking, no notification.
        t.tray.sim().stop();
        QVERIFY(t.tray.waitFor([&] { return !t.tray.model().isDaemonReachable(); }));
        QCOMPARE(t.view().connectionStateField()->text(), text(LocalizationKey::mainViewConnectToLabel));
        QCOMPARE(t.view().connectButton()->currentState(), ConnectButtonStates::connect);
        QVERIFY(!t.tab().connectedTimerHelper());
        QVERIFY(t.view().connectionInfoView()->isHidden());
        QCOMPARE(connectionNotices(*m_log), QStringList());

        // Back signed in and disconnected: the disconnected look, and the button connects.
        QVERIFY(t.tray.sim().start());
        QVERIFY(t.tray.waitFor(
            [&] { return t.tray.model().isDaemonReachable() && t.tray.model().isLoggedIn(); }));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        QCOMPARE(t.view().connectionStateField()->text(), text(LocalizationKey::mainViewConnectToLabel));
        QCOMPARE(t.view().connectButton()->currentState(), ConnectButtonStates::connect);
        QVERIFY(!t.tab().connectedTimerHelper());
        QCOMPARE(connectionNotices(*m_log), QStringList());
        t.view().connectButton()->click();
        QVERIFY(t.tray.waitFor([&] {
            return t.tray.model().connectionState() == State::connected &&
                   t.view().connectButton()->currentState() == ConnectButtonStates::disconnect;
        }));
        QVERIFY(t.tab().connectedTimerHelper());
    }

    void notificationsOnlyForARealChange()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        // Start and sign-in while disconnected.
        m_log->mark();
        QVERIFY(tray.signIn());
        // The sign-in's navigation ran: the menus were built for the signed-in user, and what it
        // queued has run too.
        QVERIFY(tray.waitFor([&] { return m_log->contains(u"setupMenuBarMenu()"_qs); }));
        bool settled = false;
        QTimer::singleShot(600, [&settled] { settled = true; });
        QVERIFY(tray.waitFor([&settled] { return settled; }));
        QCOMPARE(connectionNotices(*m_log), QStringList());
        ::MainSubController &tab = home(tray);

        // A real connect and a real disconnect: one each.
        m_log->mark();
        tab.connectTap(QVariant());
        QVERIFY(tray.waitFor([&] { return connectionNotices(*m_log) == QStringList{u"connected"_qs}; }));
        m_log->mark();
        tab.performIntentionalDisconnect();
        QVERIFY(tray.waitFor([&] { return connectionNotices(*m_log) == QStringList{u"disconnected"_qs}; }));

        // A connection that never came up: connecting, then the error.
        m_log->mark();
        QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onConnectingToVPN"_qs, {{u"intentional"_qs, true}},
                               {{u"connectionState"_qs, 1}}));
        QVERIFY(
            tray.sendEvent(u"vpnStatusUpdates"_qs, u"onErrorConnectingToVPN"_qs,
                           {{u"error"_qs, QJsonObject{{u"message"_qs, u"The gateway did not answer."_qs}}}},
                           {{u"connectionState"_qs, 0}}));
        QVERIFY(tray.waitFor([&] { return tab.bannerState().has_value(); }));
        // Connecting, then disconnected.
        QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onConnectingToVPN"_qs, {{u"intentional"_qs, true}},
                               {{u"connectionState"_qs, 1}}));
        QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                               {{u"intentional"_qs, false}, {u"triggeredByUser"_qs, false}},
                               {{u"connectionState"_qs, 0}}));
        QVERIFY(tray.waitFor([&] { return analyticsTypes(tray).count(22) >= 2; }));
        QCOMPARE(connectionNotices(*m_log), QStringList());

        // A command-line sign-out while down (the daemon's disconnected report with no location).
        m_log->mark();
        QVERIFY(tray.call(u"logout"_qs));
        QVERIFY(tray.waitFor([&] { return !tray.model().isLoggedIn(); }));
        bool fenced = false;
        QObject::connect(&tray.events(), &ConnectionEvents::disconnectedFromVPN, &tray.events(),
                         [&fenced] { fenced = true; });
        QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                               {{u"intentional"_qs, true}, {u"triggeredByUser"_qs, false}},
                               {{u"connectionState"_qs, 0}}));
        QVERIFY(tray.waitFor([&] { return fenced; }));
        QCOMPARE(connectionNotices(*m_log), QStringList());
    }
};

QTEST_MAIN(TestHomeTraySim)
#include "test_home_tray_sim.moc"
