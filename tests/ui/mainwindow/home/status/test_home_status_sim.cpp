// The home tab against the real stand-in daemon (kestrovad-sim --control): over the link's events
// and the model it follows connecting, connected, an interrupted and
// reconnecting tunnel, the Always-On reconnect banner (switching Always-On off through the
// daemon), an error with its message and a dropped tunnel, with the records the daemon receives.

#include "MainWindowDoubles.h"
#include "sim/SimHarness.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/KestrovaHomeStatusLink.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/ImageHoverableButton.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QLabel>
#include <QtTest>

using State = XQVPNConnectionState;

namespace {

// The real link, with the states the home tab reports kept for the test.
class RecordingStatusLink : public KestrovaHomeStatusLink
{
public:
    QList<State> reported;
    void reportConnectionState(XQVPNConnectionState state) override
    {
        reported << state;
        KestrovaHomeStatusLink::reportConnectionState(state);
    }
};

// The analytics types the daemon received, in order.
QList<int> analyticsTypes(RawClient &control)
{
    QList<int> types;
    const QJsonArray events =
        control.call(u"control.analytics"_qs).value(u"result"_qs).toObject().value(u"events"_qs).toArray();
    for (const QJsonValue &event : events)
        types << event.toObject().value(u"type"_qs).toInt();
    return types;
}

QJsonObject lastOfType(RawClient &control, int type)
{
    const QJsonArray events =
        control.call(u"control.analytics"_qs).value(u"result"_qs).toObject().value(u"events"_qs).toArray();
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        if (events.at(i).toObject().value(u"type"_qs).toInt() == type)
            return events.at(i).toObject();
    }
    return {};
}

bool ok(const QJsonObject &reply)
{
    return reply.value(u"ok"_qs).toBool();
}

} // namespace

class TestHomeStatusWithSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void followsEveryStateOfTheDaemon()
    {
        SimLink sim(simsteps::connectDelay(200));
        QVERIFY(sim.started());
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        QVERIFY(sim.signIn(20000));
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn() && model.currentLocation().has_value(), 20000);
        RawClient &control = sim.control();

        NotificationCenter center;
        KestrovaMainWindowActions actions;
        FakeMainWindowRouting routing;
        RecordingStatusLink link;
        linguaset::Localizer &text = linguaset::Localizer::shared();
        // The link's events, as the composition installs them.
        ConnectionEvents events;
        KestrovaXPC::setVpnStatusUpdatesDelegate(events.vpnStatusDelegate());
        KestrovaXPC::setConnectivityDelegate(events.connectivityDelegate());
        MainSubController home(model, events, actions, routing, Scheduler::main(), Clock::system(), center,
                               text, link);
        MainHomeView *view = static_cast<MainHomeView *>(home.view());
        view->resize(540, 720);
        view->show();
        ConnectButtonNew *button = view->connectButton();
        QLabel *label = view->connectionStateField();

        // Connecting, then connected. The screen follows the daemon's state; the reports follow its
        // events, which come after the state that announces them.
        link.reported.clear();
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(link.reported, (QList<State>{State::connecting, State::connected}), 20000);
        QCOMPARE(button->currentState(), ConnectButtonStates::disconnect);
        QCOMPARE(label->text(), text.text(LocalizationKey::mainViewConnectedToLabel));
        QTRY_VERIFY_WITH_TIMEOUT(analyticsTypes(control).contains(19), 20000);

        // Interrupted and reconnecting while the daemon still counts the tunnel up: the records 24
        // (with the code) and 18 for each of the two reconnect reports, the screen unchanged.
        link.reported.clear();
        QVERIFY(ok(control.call(
            u"control.reconnect"_qs,
            {{u"interruption"_qs, QJsonObject{{u"code"_qs, 57}, {u"message"_qs, u"tunnel lost"_qs}}}})));
        QTRY_VERIFY_WITH_TIMEOUT(link.reported.contains(State::connected), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(analyticsTypes(control).count(18), 2, 20000);
        QVERIFY(analyticsTypes(control).contains(24));
        QCOMPARE(lastOfType(control, 24).value(u"parameters"_qs).toObject().value(u"errorCode"_qs).toInt(),
                 57);
        QVERIFY(!link.reported.contains(State::connecting));
        QCOMPARE(button->currentState(), ConnectButtonStates::disconnect);

        // Reconnecting with the tunnel down: the connecting display until the daemon reports back.
        link.reported.clear();
        QVERIFY(ok(control.call(
            u"control.event"_qs,
            {{u"delegate"_qs, u"vpnStatusUpdates"_qs},
             {u"callback"_qs, u"onReConnectingToVPN"_qs},
             {u"changes"_qs, QJsonObject{{u"connectionState"_qs, 3}, {u"isConnectedToVPN"_qs, false}}}})));
        QTRY_COMPARE_WITH_TIMEOUT(link.reported, QList<State>{State::connecting}, 20000);
        QCOMPARE(button->currentState(), ConnectButtonStates::connecting);
        QCOMPARE(label->text(), text.text(LocalizationKey::mainViewConnectingToLabel));
        QVERIFY(!home.isAlwaysOnReconnectShown());
        QVERIFY(ok(control.call(
            u"control.event"_qs,
            {{u"delegate"_qs, u"vpnStatusUpdates"_qs},
             {u"callback"_qs, u"onConnectedToVPN"_qs},
             {u"changes"_qs, QJsonObject{{u"connectionState"_qs, 2}, {u"isConnectedToVPN"_qs, true}}}})));
        QTRY_COMPARE_WITH_TIMEOUT(button->currentState(), ConnectButtonStates::disconnect, 20000);

        // Always-On on, the tunnel reconnecting: the banner, which switches Always-On off.
        KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem::alwaysOn, true);
        QTRY_VERIFY_WITH_TIMEOUT(KestrovaXPC::enableAlwaysON(), 20000);
        QVERIFY(ok(
            control.call(u"control.event"_qs, {{u"delegate"_qs, u"vpnStatusUpdates"_qs},
                                               {u"callback"_qs, u"onReConnectingToVPN"_qs},
                                               {u"changes"_qs, QJsonObject{{u"connectionState"_qs, 3}}}})));
        QTRY_VERIFY_WITH_TIMEOUT(home.isAlwaysOnReconnectShown(), 20000);
        AlwaysOnReconnectView *banner = view->alwaysOnReconnectView();
        QVERIFY(banner->isVisible());
        QVERIFY(!view->controllerContainerView()->isVisible());
        QCOMPARE(button->currentState(), ConnectButtonStates::connecting);
        int posted = 0;
        center.addObserver(u"settingsUpdated"_qs, nullptr, [&posted](const QVariantMap &) { ++posted; });
        banner->disableAlwaysOnButton()->click();
        QCOMPARE(posted, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!KestrovaXPC::enableAlwaysON(), 20000);
        QVERIFY(ok(
            control.call(u"control.event"_qs, {{u"delegate"_qs, u"vpnStatusUpdates"_qs},
                                               {u"callback"_qs, u"onConnectedToVPN"_qs},
                                               {u"changes"_qs, QJsonObject{{u"connectionState"_qs, 2}}}})));
        QTRY_VERIFY_WITH_TIMEOUT(!home.isAlwaysOnReconnectShown(), 20000);
        QVERIFY(view->controllerContainerView()->isVisible());

        // The tunnel dropped by the network: disconnected, with its record.
        QVERIFY(ok(control.call(u"control.disconnect"_qs,
                                {{u"intentional"_qs, false}, {u"triggeredByUser"_qs, false}})));
        QTRY_COMPARE_WITH_TIMEOUT(button->currentState(), ConnectButtonStates::connect, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(analyticsTypes(control).contains(22), 20000);
        QCOMPARE(label->text(), text.text(LocalizationKey::mainViewConnectToLabel));

        // An error with its message, shown unchanged.
        QVERIFY(ok(control.call(
            u"control.event"_qs,
            {{u"delegate"_qs, u"vpnStatusUpdates"_qs},
             {u"callback"_qs, u"onErrorConnectingToVPN"_qs},
             {u"params"_qs,
              QJsonObject{{u"error"_qs, QJsonObject{{u"message"_qs, u"The gateway did not answer."_qs}}}}},
             {u"changes"_qs, QJsonObject{{u"connectionState"_qs, 0}}}})));
        QTRY_VERIFY_WITH_TIMEOUT(home.bannerState().has_value(), 20000);
        QCOMPARE(home.bannerState()->description, u"The gateway did not answer."_qs);
        QVERIFY(!home.bannerState()->title);
        QCOMPARE(button->currentState(), ConnectButtonStates::connect);
    }
};

QTEST_MAIN(TestHomeStatusWithSim)
#include "test_home_status_sim.moc"
