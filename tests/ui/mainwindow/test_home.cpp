// The home tab and the window frame over fakes: connect and disconnect through the controller,
// the trusted-wired confirmation, the ticker and the panel on the fake clock, the statistics
// tab, the bottom tabs, the application menu and bad input from the daemon.

#include "MainWindowDoubles.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "shared/LocalizationKey.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/mainwindow/MainMenuController.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <QVBoxLayout>

// Drives the real controllers and widgets of the main window while fakes stand in for the daemon
// requests, the routing and the time. Most tests build a Home, set the fields of its fake actions,
// then either tap through the controller or report a state, and read the result from the widgets,
// from the calls the fakes recorded or from the captured log. Work put on the scheduler moves only
// when a test runs or advances it, so a check made before that sees what happened at once. The
// tests of the window frame place a GeneralViewController in a plain QWidget, whose showing and
// hiding builds and releases the pages.
Q_DECLARE_METATYPE(appnav::ModalViewControllerType)

using namespace std::chrono_literals;
using State = XQVPNConnectionState;
using TopTab = appnav::MainWindowTabs::TopTab;

namespace {

// The process-wide localizer. Expected texts are looked up through the same instance that the
// menus and the home controller are given, so the comparisons hold in whichever language is set.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

// One home controller with all it depends on. Members are destroyed in reverse order, so the
// scheduler, the fakes and the model, declared before the controller that is built on them, are
// still there when it goes.
struct Home
{
    FakeScheduler scheduler;
    NotificationCenter center;
    FakeMainWindowActions actions;
    FakeMainWindowRouting routing;
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    ConnectionEvents events;
    NullHomeStatusLink statusLink;
    std::unique_ptr<MainSubController> controller;
    QStringList ticks;

    Home()
    {
        // A location is set before the controller exists, so a test starts with one selected
        // unless it resets or replaces it.
        actions.network = frankfurt();
        controller = std::make_unique<MainSubController>(model, events, actions, routing, scheduler,
                                                         scheduler.clock(), center, text(), statusLink);
        // Records the time text of each tick notification, which works without a view. The lambda
        // holds this, so a Home has to stay where it was made.
        center.addObserver(MainSubController::tickTimeUpdated, nullptr, [this](const QVariantMap &info) {
            ticks << info.value(MainSubController::timeConnectedKey).toString();
        });
    }
    // Asks the controller for its view first, because that call builds the page; the typed pointer
    // is only fetched afterwards.
    MainHomeView *view()
    {
        controller->view();
        return controller->homeView();
    }
    // Plays a state report from the daemon. The fake's state is set before the signal, so that
    // code asking for it while handling the signal already finds the new one, and runDue then
    // carries out what the handlers queued without moving the clock.
    void report(State state)
    {
        actions.state = state;
        Q_EMIT model.connectionStateChanged(state);
        scheduler.runDue();
    }
};

} // namespace

// The macro specializes a template of Qt's, so it has to stand at file scope, outside the unnamed
// namespace above.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(AnalyticsTrigger)

class TestMainWindowHome : public QObject
{
    Q_OBJECT

private:
    // Declared before the log capture, which is given a path from it, and therefore destroyed
    // after it.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    // One capture serves all the tests. Tests that read the log call mark() just before the step
    // they check, to keep earlier lines out of the answer.
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs); }

    void widgetsAreBuiltOnFirstShowAndPaintTheDaemonState()
    {
        Home home;
        home.actions.state = State::connected;
        home.actions.connectedAt = home.scheduler.clock().now().addSecs(-5);
        home.actions.internalIp = u"10.66.0.7"_qs;
        home.actions.region = u"Europe (Frankfurt)"_qs;
        // Building the controller must not build widgets; they come with the first request for the
        // view.
        QVERIFY(!home.controller->isViewLoaded());
        MainHomeView *view = home.view();
        QVERIFY(home.controller->isViewLoaded());
        // Painted from the model: here its state report (the getters read the daemon's defaults).
        home.report(State::connected);
        QCOMPARE(view->networkTitleField()->text(), u"Frankfurt, Germany"_qs);
        QCOMPARE(view->connectionStateField()->text(),
                 text().text(LocalizationKey::mainViewConnectedToLabel));
        // The button names the action it offers, not the state: when connected it stands at
        // disconnect.
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::disconnect);
        QVERIFY(!view->connectionInfoView()->isHidden());
        // The field named externalIpField shows the tunnel's internal address from the actions.
        // The public address has a field of its own, tested in panelDebouncesThePublicIp.
        QCOMPARE(view->connectionInfoView()->externalIpField()->text(), u"10.66.0.7"_qs);
        QCOMPARE(view->connectionInfoView()->gatewayLocationField()->text(), u"Europe (Frankfurt)"_qs);
        QCOMPARE(view->networkView()->size(), MainHomeView::networkViewSize);
    }

    void tapThroughTheController_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("location");
        QTest::addColumn<QStringList>("calls");
        // The fake lists the calls in order, so the request must come before its analytics record.
        // 17 goes with a connect and 21 with a disconnect, as in tapRecordsItsTrigger.
        const QStringList connect{u"manualConnect"_qs, u"analytics 17"_qs};
        const QStringList disconnect{u"manualDisconnect"_qs, u"analytics 21"_qs};
        QTest::newRow("disconnected: connects")
            << State::disconnected << false << false << false << true << connect;
        QTest::newRow("connected: disconnects")
            << State::connected << false << false << false << true << disconnect;
        QTest::newRow("connecting: disconnects")
            << State::connecting << false << false << false << true << disconnect;
        QTest::newRow("reconnecting: disconnects")
            << State::reconnecting << false << false << false << true << disconnect;
        // An empty list means that neither a request nor an analytics record was made.
        QTest::newRow("forced update: nothing sent")
            << State::connected << true << false << false << true << QStringList();
        QTest::newRow("no location: nothing sent")
            << State::disconnected << false << false << false << false << QStringList();
        QTest::newRow("always-on off trusted wired: nothing sent")
            << State::connected << false << true << false << true << QStringList();
        // needsTrustedWiredConfirmation answers true for these facts as well (see connectTap_data
        // in test_decisions.cpp); the controller must not ask, because this tap disconnects.
        QTest::newRow("trusted wired, connected: disconnects without asking")
            << State::connected << false << false << true << true << disconnect;
    }
    void tapThroughTheController()
    {
        QFETCH(State, state);
        QFETCH(bool, forced);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, trusted);
        QFETCH(bool, location);
        QFETCH(QStringList, calls);
        Home home;
        home.actions.state = state;
        home.actions.forcedUpdate = forced;
        home.actions.alwaysOn = alwaysOn;
        home.actions.trustedWired = trusted;
        if (!location)
            home.actions.network.reset();
        // The sender here is a string, not a QObject, so it gives the controller no control to
        // examine.
        home.controller->connectTap(QVariant(u"test"_qs));
        home.scheduler.runDue();
        QCOMPARE(home.actions.calls, calls);
        // No row connects on a trusted wired network, so no question may be left open in the
        // routing.
        QVERIFY(!home.routing.pendingConfirmation);
        if (!calls.isEmpty()) {
            const AnalyticsEvent &event = home.actions.events.last();
            QCOMPARE(event.parameters.value(AnalyticsParameter::networkId).toString(), u"fra"_qs);
        }
    }

    // The tap's record: a tray menu item is a menu trigger with its title, a button a button
    // trigger with its title; the location goes by its identifier and name.
    void tapRecordsItsTrigger_data()
    {
        QTest::addColumn<QString>("sender"); // "menu", "button" or "none"
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("type");
        QTest::addColumn<AnalyticsTrigger>("trigger");
        const auto disconnected = State::disconnected;
        const auto connected = State::connected;
        // The title is the item's text at the time of the tap. The item is never renamed here, so
        // the disconnect row expects the same title.
        QTest::newRow("connect from a menu item")
            << u"menu"_qs << disconnected << 17 << AnalyticsTrigger::menu(u"Connect & go"_qs);
        QTest::newRow("disconnect from a menu item")
            << u"menu"_qs << connected << 21 << AnalyticsTrigger::menu(u"Connect & go"_qs);
        QTest::newRow("connect from a button")
            << u"button"_qs << disconnected << 17 << AnalyticsTrigger::button(u"Connect"_qs);
        // Without a sender the record falls back to a button trigger with no title.
        QTest::newRow("no sender") << u"none"_qs << disconnected << 17 << AnalyticsTrigger::button();
    }
    void tapRecordsItsTrigger()
    {
        QFETCH(QString, sender);
        QFETCH(State, state);
        QFETCH(int, type);
        QFETCH(AnalyticsTrigger, trigger);
        Home home;
        home.actions.state = state;
        // In a Qt menu text "&&" stands for one ampersand and a single "&" marks a mnemonic. The
        // record must hold the title as the user reads it, "Connect & go".
        QAction item(u"Connect && go"_qs);
        QPushButton button(u"Connect"_qs);
        // Both branches are cast to QObject pointers, since the conditional needs one common type.
        // The controller therefore gets no static hint and has to tell an action from a button by
        // itself.
        QObject *object = sender == u"menu"     ? static_cast<QObject *>(&item)
                          : sender == u"button" ? static_cast<QObject *>(&button)
                                                : nullptr;
        home.controller->connectTap(object ? QVariant::fromValue(object) : QVariant());
        home.scheduler.runDue();
        QVERIFY(!home.actions.events.isEmpty());
        const AnalyticsEvent &event = home.actions.events.last();
        QCOMPARE(int(event.type), type);
        // triggeredBy is optional, so the expected trigger is wrapped as well; an event without a
        // trigger fails here.
        QCOMPARE(event.triggeredBy, std::optional<AnalyticsTrigger>(trigger));
        QCOMPARE(event.parameters.value(AnalyticsParameter::networkId).toString(), u"fra"_qs);
        QCOMPARE(event.parameters.value(AnalyticsParameter::networkName).toString(), u"Frankfurt"_qs);
    }

    void returnOnTheFocusedButtonConnects()
    {
        Home home;
        ConnectButtonNew *button = home.view()->connectButton();
        QCOMPARE(button->accessibleName(), text().text(LocalizationKey::connectLabel));
        // The key goes straight to the button, so the window need not be shown or active. The
        // connect has to be there without running the scheduler.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(home.actions.connects.size(), 1);
    }

    void trustedWiredConfirmation_data()
    {
        QTest::addColumn<int>("answer"); // 1 confirmed, 0 cancelled, -1 controller gone
        QTest::addColumn<QStringList>("calls");
        // Only a confirmed answer leads to the request and its record, in that order.
        QTest::newRow("confirmed") << 1 << QStringList{u"manualConnect"_qs, u"analytics 17"_qs};
        QTest::newRow("cancelled") << 0 << QStringList();
        QTest::newRow("controller gone") << -1 << QStringList();
    }
    void trustedWiredConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, calls);
        Home home;
        // Always-on together with a trusted wired network: the network lifts the block, and the
        // connect then depends on the user's answer.
        home.actions.trustedWired = true;
        home.actions.alwaysOn = true;
        m_log->mark();
        home.controller->connectTap(QVariant(u"test"_qs));
        // The routing fake keeps the answer callback instead of showing a prompt. Until it is
        // called nothing may be sent or recorded.
        QVERIFY(home.routing.pendingConfirmation);
        QVERIFY(home.actions.calls.isEmpty());
        // The controller goes away while the routing still holds its callback, as when the prompt
        // outlives the page. The callback must notice this and not touch the destroyed controller.
        if (answer < 0)
            home.controller.reset();
        // 1 passes true; 0 and -1 both pass false.
        home.routing.pendingConfirmation(answer > 0);
        QCOMPARE(home.actions.calls, calls);
        if (answer == 0)
            QVERIFY(m_log->contains(u"User not confirmed connect"_qs));
    }

    void locationWithoutConfigurationSendsNothing()
    {
        Home home;
        // The argument false gives a location without a VPN configuration, so there is something
        // to select but nothing to send.
        home.actions.network = frankfurt(false);
        m_log->mark();
        home.controller->connectTap({});
        QVERIFY(home.actions.connects.isEmpty());
        // The tap is recorded even though no request could be made; only manualConnect is missing
        // from the list.
        QCOMPARE(home.actions.calls, QStringList{u"analytics 17"_qs});
        QVERIFY(m_log->contains(
            u"KestrovaXPC.connect FAILED -- selectedLocation?.vpnConfiguration? is EMPTY"_qs));
    }

    void connectLogNamesNoSecret()
    {
        Home home;
        // Starts from the location without a configuration, so that the one set below is the only
        // one there is.
        ZQNetworkItem item = frankfurt(false);
        // The daemon may hand a configuration with key material; none of it reaches the log.
        item.vpnConfig =
            XQVPNConfig::fromJson(QJsonObject{{u"identifier"_qs, u"fra"_qs},
                                              {u"gatewayLocation"_qs, u"Europe"_qs},
                                              {u"hostname"_qs, u"fra.gw.example"_qs},
                                              {u"privateKey"_qs, u"c2MmpvB9JNoreA6rNQFrqsipfO=="_qs},
                                              {u"password"_qs, u"hunter2-password"_qs},
                                              {u"token"_qs, u"tok-123456"_qs}});
        home.actions.network = item;
        m_log->mark();
        home.controller->connectTap({});
        // The connect must really go out, and the configuration line with its host name must be in
        // the log. Without these checks the search below would also pass if nothing had been
        // logged.
        QCOMPARE(home.actions.connects.size(), 1);
        QVERIFY(m_log->containsText(u"manualConnect called with configuration: "_qs));
        QVERIFY(m_log->containsText(u"fra.gw.example"_qs));
        // The password is searched for by its beginning, so a cut-off value would be found too.
        for (const QString &secret : {u"c2MmpvB9JNoreA6rNQFrqsipfO=="_qs, u"hunter2"_qs, u"tok-123456"_qs})
            QVERIFY2(!m_log->containsText(secret), qPrintable(secret));
    }

    void intentionalDisconnectShowsDisconnectedAtOnce()
    {
        Home home;
        home.actions.state = State::connected;
        MainHomeView *view = home.view();
        // Lets the work queued by building the view finish, so that the change checked below comes
        // from the tap.
        home.scheduler.runDue();
        home.controller->connectTap({});
        // No new state is reported and the scheduler is not run after the tap. The page shows
        // disconnected because the user asked for it, the intentional case of shownState, without
        // waiting for the daemon.
        QCOMPARE(view->connectionStateField()->text(), text().text(LocalizationKey::disconnectedStatusTitle));
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::connect);
        QCOMPARE(home.actions.disconnects, 1);
    }

    void tickerCountsTotalHoursAndStopsOnDisconnect()
    {
        Home home;
        MainHomeView *view = home.view();
        // 25 * 3600 = 90000 s. The hours must run on past 24.
        home.actions.connectedAt = home.scheduler.clock().now().addSecs(-25 * 3600);
        home.report(State::connected);
        // The first tick comes at once and does not wait for the second to change: after 200 ms
        // the time is already there, once.
        home.scheduler.advance(200ms);
        QCOMPARE(home.ticks, QStringList{u"25:00:00"_qs});
        QCOMPARE(view->connectionInfoView()->timeConnectedField()->text(), u"25:00:00"_qs);
        // A second connected report replaces the ticker: still one tick per shown second.
        home.report(State::connected);
        // Cleared after the report, so only the coming second counts. The connection is then 0.2 s
        // past the full 25 hours and the next change is 0.8 s away: one tick from one ticker, two
        // if the old one were still running.
        home.ticks.clear();
        home.scheduler.advance(1s);
        QCOMPARE(home.ticks.size(), 1);
        QCOMPARE(home.ticks.last(), u"25:00:01"_qs);
        home.report(State::disconnected);
        // The helper is destroyed on a disconnect, not just stopped, and the panel below stops
        // listening as well as being hidden.
        QVERIFY(!home.controller->connectedTimerHelper());
        home.ticks.clear();
        home.scheduler.advance(1s);
        QVERIFY(home.ticks.isEmpty());
        QVERIFY(view->connectionInfoView()->isHidden());
        QVERIFY(!view->connectionInfoView()->isFollowingTicks());
    }

    void tickerRunsWithoutAWindow()
    {
        Home home;
        home.actions.connectedAt = home.scheduler.clock().now().addSecs(-5);
        home.report(State::connected);
        home.scheduler.advance(200ms);
        // No test step has asked for a view. The ticker belongs to the controller and posts its
        // time through the notification center, so other listeners get it with the window closed.
        QVERIFY(!home.controller->isViewLoaded());
        QCOMPARE(home.ticks, QStringList{u"00:00:05"_qs});
    }

    void badStartDatesShowNoTime_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("absent") << std::optional<QDateTime>() << QStringList();
        // The optional has a value, but the date in it is invalid. It must be treated like an
        // absent one, so checking the optional alone is not enough.
        QTest::newRow("malformed") << std::optional<QDateTime>(QDateTime()) << QStringList();
        // A start ahead of the fake clock is a real date: it ticks, with the time held at zero.
        QTest::newRow("in the future")
            << std::optional<QDateTime>(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC))
            << QStringList{u"00:00:00"_qs};
    }
    void badStartDatesShowNoTime()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(QStringList, ticks);
        Home home;
        home.view();
        // Set before the report, because the connected report is what starts the ticker.
        home.actions.connectedAt = start;
        home.report(State::connected);
        home.scheduler.advance(200ms);
        QCOMPARE(home.ticks, ticks);
        // With no tick the field keeps its initial zero time, so no row may leave it blank or with
        // a negative time.
        QCOMPARE(home.controller->homeView()->connectionInfoView()->timeConnectedField()->text(),
                 ticks.isEmpty() ? u"00:00:00"_qs : ticks.last());
    }

    void unknownStateShowsDisconnected()
    {
        Home home;
        MainHomeView *view = home.view();
        // Connected first, so that the fall back to disconnected is a visible change.
        home.report(State::connected);
        m_log->mark();
        const State unknown = State(9);
        home.actions.state = unknown;
        // Emitted directly and not through report(), which would also run the scheduler: the page
        // must already be repainted when the signal returns.
        Q_EMIT home.model.connectionStateChanged(unknown);
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::connect);
        QVERIFY(view->connectionInfoView()->isHidden());
        QVERIFY(m_log->containsText(u"unknown connection state 9"_qs));
    }

    void panelDebouncesThePublicIp()
    {
        Home home;
        home.actions.state = State::connected;
        MainConnectionInfoView *info = home.view()->connectionInfoView();
        home.report(State::connected);
        // Stands in the field from the connected report until an address has lasted through the
        // wait.
        const QString refreshing = text().text(LocalizationKey::connectionIpAddressRefreshingLabel);
        QCOMPARE(info->publicIpField()->text(), refreshing);
        QVERIFY(!home.actions.ipHandlers.isEmpty());
        // The fake keeps the handlers it was given; calling the last one plays the answer of the
        // address lookup.
        home.actions.ipHandlers.last()(u"203.0.113.24"_qs);
        home.scheduler.advance(1000ms);
        home.actions.ipHandlers.last()(u"203.0.113.25"_qs);
        // The second address came at 1000 ms and is due at 2500 ms; this stops at 2499 ms. The
        // first would have shown at 1500 ms, so the unchanged label proves that it was dropped.
        home.scheduler.advance(1499ms);
        QCOMPARE(info->publicIpField()->text(), refreshing);
        home.scheduler.advance(1ms);
        QCOMPARE(info->publicIpField()->text(), u"203.0.113.25"_qs);
        // The test sets neither an internal address nor a region, so both fields show their
        // placeholder texts instead of staying empty.
        QCOMPARE(info->externalIpField()->text(), MainConnectionInfoView::notDefinedText);
        QCOMPARE(info->gatewayLocationField()->text(), MainConnectionInfoView::notAvailableText);
    }

    void forcedUpdateOverridesTheButton()
    {
        Home home;
        MainHomeView *view = home.view();
        home.report(State::connected);
        home.actions.forcedUpdate = true;
        home.controller->enableForceUpdateUI();
        home.scheduler.runDue();
        // Two states side by side: the look shows the update, while the button keeps disconnect as
        // its own state.
        QCOMPARE(view->connectButton()->look().shownState, ConnectButtonStates::update);
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::disconnect);
        // The pointer over it shows the hover look of the stored state, and leaving restores it.
        ConnectButtonNew *button = view->connectButton();
        const QColor plain = button->backgroundColor();
        button->setHighlight(true);
        QVERIFY(button->backgroundColor() != plain);
        button->setHighlight(false);
        QCOMPARE(button->backgroundColor(), plain);
        QVERIFY(view->changeNetworkButton()->isHidden());
        // The button still stands at disconnect, so a tap decided by it would end the connection.
        // The decision takes the forced update first, and neither a request nor a record is made.
        home.controller->connectTap({});
        QVERIFY(home.actions.connects.isEmpty());
        QCOMPARE(home.actions.disconnects, 0);
        QVERIFY(home.actions.events.isEmpty());
    }

    void statisticsTabComesAndGoes_data()
    {
        QTest::addColumn<bool>("showing");
        QTest::newRow("window shown") << true;
        QTest::newRow("window not shown yet") << false;
    }
    void statisticsTabComesAndGoes()
    {
        QFETCH(bool, showing);
        Home home;
        // The routing fake hands this controller out for the home tab. It gets a plain pointer;
        // the Home fixture remains the owner.
        home.routing.controllers.insert(int(TopTab::home), home.controller.get());
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The layout gives the view to the window as a child. The window is declared last and so
        // destroyed first, taking the view with it before the controller goes.
        layout->addWidget(general.view());
        if (!showing) {
            // The flag arrives before anything is built. It must be remembered without building
            // the view.
            Q_EMIT home.model.statisticsPageEnabledChanged(true);
            QVERIFY(!general.isViewLoaded());
        }
        window.show();
        QVERIFY(general.isViewLoaded());
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::home));
        // Four tabs without statistics. In the other row the flag came before the first show, so
        // the menu is built with five at once.
        QCOMPARE(general.menuBarView()->topTabs()->rowCount(), showing ? 4 : 5);
        // In the row where the flag is already on this is a repeat. It must not add a second tab:
        // after the switch-off below exactly four are left.
        Q_EMIT home.model.statisticsPageEnabledChanged(true);
        QVERIFY(general.isStatisticsTabShown());
        general.selectTab(appnav::MainWindowTabs::MenuBar::topTab(TopTab::statistics));
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::statistics));
        Q_EMIT home.model.statisticsPageEnabledChanged(false);
        QVERIFY(!general.isStatisticsTabShown());
        // The page on show has lost its tab, so the frame goes back to home instead of keeping a
        // page that no tab leads to.
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::home));
        QCOMPARE(general.menuBarView()->topTabs()->rowCount(), 4);
        // Switched off while another tab shows: only the tab goes.
        Q_EMIT home.model.statisticsPageEnabledChanged(true);
        general.selectTab(appnav::MainWindowTabs::MenuBar::topTab(TopTab::settings));
        Q_EMIT home.model.statisticsPageEnabledChanged(false);
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::settings));
    }

    void tabsSwitchByClickAndReselectDoesNothing()
    {
        Home home;
        home.routing.controllers.insert(int(TopTab::home), home.controller.get());
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.show();
        QListView *list = general.menuBarView()->topButtonsView();
        // Row 1 is the networks tab. Emitting the list's own signal takes the path of a real click
        // without needing mouse positions.
        Q_EMIT list->clicked(list->model()->index(1, 0));
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::networks));
        // The page left fades out where it stood, out of the layout at once.
        QCOMPARE(general.contentView()->layout()->indexOf(home.controller->homeView()), -1);
        // The fade is waited for in the real event loop, with a time limit; the fake scheduler is
        // not advanced here.
        QTRY_VERIFY(home.controller->homeView()->isHidden());
        Q_EMIT list->clicked(list->model()->index(0, 0));
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::home));
        QVERIFY(!home.controller->homeView()->isHidden());
        // Clicking the tab already on show must keep the same widget. Building it again would
        // throw away what the page holds.
        QWidget *embedded = home.controller->homeView();
        Q_EMIT list->clicked(list->model()->index(0, 0));
        QCOMPARE(home.controller->homeView(), embedded);
    }

    // A closed window lets go of the pages it showed after the delay, unless it opens again
    // first; the frame and the controllers stay, and the next show builds the page again.
    void closedWindowReleasesItsPages()
    {
        Home home;
        home.routing.controllers.insert(int(TopTab::home), home.controller.get());
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.show();
        // A QPointer turns null when its widget is deleted, which is how the test sees the release
        // without touching freed memory.
        QPointer<MainHomeView> page = home.controller->homeView();
        QVERIFY(page);

        window.hide();
        // Shown again halfway through the wait. Twice the delay passes afterwards, so a release
        // that was not cancelled would have struck by then.
        home.scheduler.advance(GeneralViewController::tabViewReleaseDelay / 2);
        window.show();
        home.scheduler.advance(GeneralViewController::tabViewReleaseDelay * 2);
        QVERIFY(page && page->isVisible());

        window.hide();
        home.scheduler.advance(GeneralViewController::tabViewReleaseDelay);
        // Only the page is deleted. The frame stays built, as does the controller, which can make
        // a new page.
        QVERIFY(!page);
        QVERIFY(general.isViewLoaded());
        // A tab chosen while closed builds nothing until the window shows it.
        general.selectTab(appnav::MainWindowTabs::MenuBar::topTab(TopTab::home));
        home.scheduler.advance(GeneralViewController::tabViewReleaseDelay);
        QVERIFY(!home.controller->isViewLoaded());

        // The choice made while closed takes effect now: home is embedded again with a newly built
        // page.
        window.show();
        QCOMPARE(general.embeddedTab(), std::optional<TopTab>(TopTab::home));
        QVERIFY(home.controller->homeView() && home.controller->homeView()->isVisible());
    }

    void bottomTabsOpenTheModal_data()
    {
        // The index among the bottom buttons, in the order of GeneralMenuBarModel: 0 signs out, 1
        // quits.
        QTest::addColumn<int>("button");
        QTest::addColumn<appnav::ModalViewControllerType>("modal");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("windowStays");
        QTest::newRow("sign out closes the window")
            << 0 << appnav::ModalViewControllerType::signOut << 0 << false;
        // A quit the user may cancel: the prompt comes over the window.
        QTest::newRow("quit keeps the window") << 1 << appnav::ModalViewControllerType::quit << 1 << true;
    }
    // The bottom tabs are the kit's tab buttons: each names its tab in the kit's tooltip, 40 + 8
    // points per character wide, and no Qt tooltip besides.
    void bottomTabsNameThemselvesInTheKitTooltip()
    {
        Home home;
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.show();
        const QList<ImageSelectableTooltipButton *> buttons = general.menuBarView()->bottomButtons();
        QVERIFY(!buttons.isEmpty());
        for (ImageSelectableTooltipButton *button : buttons) {
            // Buttons that are hidden are passed over, as they need not have a name.
            if (button->isHidden())
                continue;
            const QString name = button->popoverMsg();
            QVERIFY(!name.isEmpty());
            QCOMPARE(button->accessibleName(), name);
            // A name of 10 characters gives 40 + 80 = 120. 32 characters give 296; from 33 on the
            // width stays at 300.
            QCOMPARE(button->popoverWidth(), std::min(300.0, 40.0 + 8.0 * name.size()));
            // With a Qt tooltip set as well, two would appear over the same button.
            QVERIFY(button->toolTip().isEmpty());
        }
    }

    void bottomTabsOpenTheModal()
    {
        QFETCH(int, button);
        QFETCH(appnav::ModalViewControllerType, modal);
        QFETCH(int, events);
        QFETCH(bool, windowStays);
        Home home;
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.show();
        general.menuBarView()->bottomButtons().at(button)->click();
        // Checked right after the click, before the scheduler moves: sign out closes the window at
        // once and quit leaves it open.
        QCOMPARE(window.isVisible(), windowStays);
        QCOMPARE(home.actions.events.size(), events);
        // Only quit records an event, and it does so at the click, before the user has answered.
        if (events)
            QCOMPARE(home.actions.events.first(), AnalyticsEvent::tzClickQuit(true));
        // The modal opens 500 ms after the click: not yet at 499 ms, and once with the next
        // millisecond.
        home.scheduler.advance(499ms);
        QVERIFY(home.routing.modals.isEmpty());
        home.scheduler.advance(1ms);
        QCOMPARE(home.routing.modals, QList<appnav::ModalViewControllerType>{modal});
        // Opening the modal must not change the window again, neither bring a closed one back nor
        // hide the one left open.
        QCOMPARE(window.isVisible(), windowStays);
    }

    void versionField()
    {
        Home home;
        GeneralViewController general(home.model, home.actions, home.routing, home.scheduler, text());
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.show();
        // Without a user name the field holds the version alone, with no separator in front.
        QCOMPARE(general.appVersionField()->text(), u"4.8.0.1520"_qs);
        // A changed name does not reach the field by itself in this test; updateAppVersionField
        // reads it and puts it before the version.
        home.actions.userName = u"Ada Lovelace"_qs;
        general.updateAppVersionField();
        QCOMPARE(general.appVersionField()->text(), u"Ada Lovelace - 4.8.0.1520"_qs);
    }

    void applicationMenuAsksBeforeEnding()
    {
        FakeMainWindowRouting routing;
        MainMenuController menu(routing, text());
        // Each title is a translated word, a space and the application's name, which is not
        // translated.
        QCOMPARE(menu.appQuitMenu()->text(),
                 text().text(LocalizationKey::quitTitle) + u" Orvel Quade Vyse"_qs);
        QCOMPARE(menu.appUninstallMenu()->text(),
                 text().text(LocalizationKey::popoverWarningConfirmUninstall) + u" Orvel Quade Vyse"_qs);
        QCOMPARE(menu.appAboutMenu()->text(),
                 text().text(LocalizationKey::aboutTitle) + u" Orvel Quade Vyse"_qs);
        // Triggering quit or uninstall only asks the routing for a modal, so the test process goes
        // on running.
        menu.appQuitMenu()->trigger();
        menu.appUninstallMenu()->trigger();
        menu.settingsMenu()->trigger();
        // The parentheses keep the commas inside the braces from being read as further arguments
        // of the macro. The list holds the two modals in the order triggered; settings goes by a
        // route of its own and adds nothing to it.
        QCOMPARE(routing.modals,
                 (QList<appnav::ModalViewControllerType>{appnav::ModalViewControllerType::quit,
                                                         appnav::ModalViewControllerType::uninstall}));
        QCOMPARE(routing.settingsOpened, 1);
        // The menu already exists, so its titles have to follow the language change without being
        // built again.
        text().setLanguage(u"fr"_qs);
        QCOMPARE(menu.appQuitMenu()->text(),
                 text().text(LocalizationKey::quitTitle) + u" Orvel Quade Vyse"_qs);
        // The localizer is shared by the whole process, so the language is set back to English for
        // whatever uses it next.
        text().setLanguage(u"en"_qs);
    }
};

// The widgets need an application object before the first test, and this macro's main() creates
// it.
QTEST_MAIN(TestMainWindowHome)
#include "test_home.moc"
