// The home tab's parts on their own, each over the model's and the events' signals: which
// connection events are news for a notification, the ticker, the option chips and the status
// presenter.

#include "HomeStatusDoubles.h"
#include "MainWindowDoubles.h"
#include "support/FakeScheduler.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/LocalizationKey.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/ConnectionChangeNotice.h"
#include "ui/mainwindow/home/HomeConnectedTicker.h"
#include "ui/mainwindow/home/HomeOptionChips.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QLabel>
#include <QtTest>

using namespace std::chrono_literals;
using State = XQVPNConnectionState;
using Chip = ConnectionOptionChipsType;

// Registers the state with Qt's meta-type system for the data columns below. The macro has to
// stand outside any namespace, so it comes before the anonymous one.
Q_DECLARE_METATYPE(State)

namespace {

// One step the notice sees: a model change ("s<state>"), a baseline ("b<state>"), or an event
// ("connected", "disconnected") whose answer is recorded.
QStringList run(const QStringList &steps)
{
    // A new notice for each run, so no row inherits what an earlier one left behind.
    ConnectionChangeNotice notice;
    QStringList news;
    for (const QString &step : steps) {
        // The digit is the numeric value of the state: 0 disconnected, 1 connecting, 2 connected,
        // 3 reconnecting. In the event branches the step's name is compared first, because asking
        // the notice is not free of effect: a second "connected" in a row gets a different answer.
        if (step.startsWith(u's'))
            notice.stateChanged(State(step.mid(1).toInt()));
        else if (step.startsWith(u'b'))
            notice.baseline(State(step.mid(1).toInt()));
        else if (step == u"connected"_qs && notice.connectedIsNews())
            news << step;
        else if (step == u"disconnected"_qs && notice.disconnectedIsNews())
            news << step;
    }
    return news;
}

} // namespace

class TestHomeParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noticeTellsARealChange_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("news");
        const QString up = u"connected"_qs;
        const QString down = u"disconnected"_qs;
        // The connecting step s1 does not count as up. It is s2 that makes the connected event
        // news, and s0 after it that makes the disconnected one news.
        QTest::newRow("connect, then disconnect")
            << QStringList{u"s1"_qs, u"s2"_qs, up, u"s0"_qs, down} << QStringList{up, down};
        // The state never reached 2, so there is nothing whose end could be announced.
        QTest::newRow("connecting then disconnected: never came up")
            << QStringList{u"s1"_qs, u"s0"_qs, down} << QStringList{};
        QTest::newRow("disconnected while down (sign-out, command line)")
            << QStringList{down, down} << QStringList{};
        // The first question uses up the news: the same event asked again without a state change
        // in between is a duplicate.
        QTest::newRow("a second connected report") << QStringList{u"s2"_qs, up, up} << QStringList{up};
        // Passing through reconnecting does not use up the announced connection, so the drop to 0
        // is still told.
        QTest::newRow("reconnecting, then down")
            << QStringList{u"s2"_qs, up, u"s3"_qs, u"s0"_qs, down} << QStringList{up, down};
        // Leaving state 2 for 3 and coming back makes the connected event news again, so it
        // appears twice.
        QTest::newRow("reconnecting, then up again")
            << QStringList{u"s2"_qs, up, u"s3"_qs, u"s2"_qs, up} << QStringList{up, up};
        // A baseline takes the state over without making it news, so the connected report that
        // follows is silent.
        QTest::newRow("start connected (snapshot), then a duplicate report")
            << QStringList{u"b2"_qs, up} << QStringList{};
        // The baseline b0 replaces the state without counting as a disconnect, so the late report
        // is dropped. With s0 in its place it would be news, as in the first row.
        QTest::newRow("daemon lost while up, back down, then a report")
            << QStringList{u"s2"_qs, up, u"b0"_qs, down} << QStringList{up};
        // A connection taken over by a baseline still counts as up, so its end is told although
        // its start was not.
        QTest::newRow("start connected, the user disconnects")
            << QStringList{u"b2"_qs, u"s0"_qs, down} << QStringList{down};
    }
    void noticeTellsARealChange()
    {
        QFETCH(QStringList, steps);
        QTEST(run(steps), "news");
    }

    void tickerRunsOnlyWhileTheModelReadsConnected()
    {
        FakeScheduler scheduler;
        NotificationCenter center;
        FakeMainWindowActions actions;
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        // 65 seconds before the fake clock's present time, so the first tick has a known text to
        // show.
        actions.connectedAt = scheduler.clock().now().addSecs(-65);
        HomeConnectedTicker ticker(model, actions, scheduler, scheduler.clock(), center);
        QStringList ticks;
        center.addObserver(HomeConnectedTicker::tickTimeUpdated, nullptr, [&ticks](const QVariantMap &info) {
            ticks << info.value(HomeConnectedTicker::timeConnectedKey).toString();
        });
        // The helper exists just while the ticker runs, so a null helper is how this test sees it
        // stopped.
        QVERIFY(!ticker.helper());
        Q_EMIT model.connectionStateChanged(State::connected);
        QVERIFY(ticker.helper());
        scheduler.advance(200ms);
        // 65.2 seconds have passed since the connection began. The text shows whole seconds, hence
        // one minute and five.
        QCOMPARE(ticks.last(), u"00:01:05"_qs);
        // Reconnecting, then the daemon gone (the model reads disconnected): stopped, silent.
        Q_EMIT model.connectionStateChanged(State::reconnecting);
        QVERIFY(!ticker.helper());
        // Started again, so that the loss of the daemon is tested on a running ticker and not on
        // one already stopped by the reconnect.
        Q_EMIT model.connectionStateChanged(State::connected);
        Q_EMIT model.daemonReachableChanged(false);
        Q_EMIT model.connectionStateChanged(State::disconnected);
        QVERIFY(!ticker.helper());
        // Two seconds would be enough for a live ticker to post again, so an unchanged count shows
        // that nothing is left scheduled.
        const qsizetype count = ticks.size();
        scheduler.advance(2s);
        QCOMPARE(ticks.size(), count);
    }

    // Each row names the one signal that is sent. The facts behind the chips are the same in every
    // row.
    void chipsFollowWhatTheyShow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("location") << u"location"_qs;
        QTest::newRow("web gateway") << u"gateway"_qs;
        QTest::newRow("Always-On event") << u"alwaysOn"_qs;
        QTest::newRow("trusted wired event") << u"trusted"_qs;
        QTest::newRow("connection state") << u"state"_qs;
    }
    void chipsFollowWhatTheyShow()
    {
        QFETCH(QString, change);
        FakeMainWindowActions actions;
        FakeHomeStatusLink link;
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        ConnectionEvents events;
        HomeOptionChips chips(model, events, actions, link);
        MainConnectionOptionsView row(linguaset::Localizer::shared());
        chips.attach(&row);
        QVERIFY(row.options().isEmpty());
        // The facts change; the row follows only the signal.
        link.swgActive = true;
        actions.alwaysOn = true;
        // Still empty although both facts are already true: the row does not poll its sources.
        QVERIFY(row.options().isEmpty());
        if (change == u"location"_qs)
            Q_EMIT model.currentLocationChanged(std::nullopt);
        else if (change == u"gateway"_qs)
            Q_EMIT model.webGatewayChanged({});
        else if (change == u"alwaysOn"_qs)
            Q_EMIT events.alwaysOnStatusChanged(true);
        else if (change == u"trusted"_qs)
            Q_EMIT events.trustedWiredNetworkStatusUpdated();
        else
            Q_EMIT model.connectionStateChanged(State::connecting);
        // Both chips appear whichever signal was sent, so each signal makes the row read all its
        // facts again. The empty location and the empty gateway value sent along do not decide
        // what is shown.
        QCOMPARE(row.options(), (QList<Chip>{Chip::swg, Chip::alwaysOn}));
        // The standalone policy is no model value: an explicit refresh.
        actions.alwaysOn = false;
        link.trustedPolicy = true;
        // Always-On went off and the trusted policy came on without any signal. This one call
        // picks up both, and the trusted network chip takes its place before the web gateway chip.
        chips.refresh();
        QCOMPARE(row.options(), (QList<Chip>{Chip::trustedWiredNetwork, Chip::swg}));
    }

    void presenterPaintsTheModelAndPostsNothing_data()
    {
        QTest::addColumn<State>("state");
        // The column holds the localization key rather than a text, so the expected words are
        // looked up in whatever language the shared localizer has when the row runs.
        QTest::addColumn<int>("label");
        QTest::addColumn<ConnectButtonStates>("button");
        QTest::addColumn<bool>("panel");
        QTest::newRow("disconnected") << State::disconnected << int(LocalizationKey::mainViewConnectToLabel)
                                      << ConnectButtonStates::connect << false;
        QTest::newRow("connecting") << State::connecting << int(LocalizationKey::mainViewConnectingToLabel)
                                    << ConnectButtonStates::connecting << false;
        QTest::newRow("reconnecting")
            << State::reconnecting << int(LocalizationKey::mainViewConnectingToLabel)
            << ConnectButtonStates::connecting << false;
        QTest::newRow("connected") << State::connected << int(LocalizationKey::mainViewConnectedToLabel)
                                   << ConnectButtonStates::disconnect << true;
    }
    void presenterPaintsTheModelAndPostsNothing()
    {
        QFETCH(State, state);
        QFETCH(int, label);
        QFETCH(ConnectButtonStates, button);
        QFETCH(bool, panel);
        FakeScheduler scheduler;
        NotificationCenter center;
        FakeMainWindowActions actions;
        FakeMainWindowRouting routing;
        FakeHomeStatusLink link;
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        ConnectionEvents events;
        actions.network = frankfurt();
        MainSubController home(model, events, actions, routing, scheduler, scheduler.clock(), center,
                               linguaset::Localizer::shared(), link);
        // The view is fetched before any signal is sent, so its widgets exist when the state
        // changes arrive. The cast is unchecked and relies on the controller returning this type.
        MainHomeView *view = static_cast<MainHomeView *>(home.view());
        // From whatever it showed before: the connected look first.
        Q_EMIT model.connectionStateChanged(State::connected);
        // For the connected row this repeats the signal before it, so that row also shows that a
        // repeated state leaves the display as it was.
        Q_EMIT model.connectionStateChanged(state);
        // Two seconds let delayed work come due, so the empty lists checked at the end also cover
        // records that would be sent late.
        scheduler.advance(2s);
        QCOMPARE(view->connectionStateField()->text(), linguaset::Localizer::shared().text(label));
        QCOMPARE(view->connectButton()->currentState(), button);
        QCOMPARE(!view->connectionInfoView()->isHidden(), panel);
        // Changing settings is blocked in the three states other than disconnected, connected
        // included.
        QCOMPARE(actions.settingsChangingDisabled, state != State::disconnected);
        // The signals came from the model alone, without a connection event. Notifications, state
        // reports and records belong to the events, so all three lists must stay empty.
        QVERIFY(link.notifications.isEmpty());
        QVERIFY(link.reportedStates.isEmpty());
        QVERIFY(actions.events.isEmpty());
    }
};

QTEST_MAIN(TestHomeParts)
#include "test_home_parts.moc"
