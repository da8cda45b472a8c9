// The user's connect and disconnect taps in the tray's real composition against the stand-in
// daemon, in the order the running application gets its signals: a disconnect shows at once in
// the home tab, the tray icon, the tray's menu and the quick-access panel alike, whether the
// daemon is slow, hung or refuses, and all of them follow the daemon's report when it comes; a
// double click on a connect control is one tap, a deliberate later tap or a tap on another control
// still cancels, and a location picked is always a request of its own; a Connect the daemon is too
// stalled to answer shows a wait, then the service unavailable, and the screen follows the daemon
// when it acts after all; a connection ends the banner of the failure before it.

#include "sim/SimSteps.h"
#include "sim/SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/LocationMenu.h"
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"

#include <QAction>
#include <QJsonObject>
#include <QStyleHints>
#include <QtTest>

using State = XQVPNConnectionState;
using namespace std::chrono_literals;

namespace {

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

bool passed(std::chrono::milliseconds delay)
{
    bool done = false;
    Scheduler::main().scheduleAfter(delay, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, int(delay.count()) + 10000);
}

// The daemon's own report of a finished disconnect, as it tells every client.
const QJsonObject kDisconnected{{u"connectionState"_qs, 0}, {u"isConnectedToVPN"_qs, false}};

struct Tray
{
    SimTray tray{simsteps::signedIn()};
    QAUIMenuWindowController *panel = nullptr;

    // linkTimeout: how long the link waits for the daemon's answer to a request.
    bool start(std::chrono::milliseconds linkTimeout = 30s)
    {
        const QString socket = tray.sim().socketPath();
        daemonlink::DaemonLinkHub::shared().setOptionsFactory([socket, linkTimeout](int) {
            daemonlink::DaemonClientOptions options;
            options.socketPath = socket;
            options.defaultTimeout = linkTimeout;
            return options;
        });
        if (!tray.start())
            return false;
        tray.navigator().openMainWindow();
        home().view();
        panel = dynamic_cast<QAUIMenuWindowController *>(tray.navigator().generalQAUIWindowViewController());
        if (!panel || !home().homeView())
            return false;
        panel->showLoggedInController();
        dock()->dockMenuForLoggedInState();
        return tray.waitFor([this] { return tray.model().currentLocation().has_value(); });
    }
    ::MainSubController &home()
    {
        return *dynamic_cast<::MainSubController *>(tray.navigator().mainSubController());
    }
    DockMenuBarController *dock()
    {
        return dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
    }
    StatusItemController *icon()
    {
        return dynamic_cast<StatusItemController *>(tray.composition().tray()->statusItemController());
    }
    int requests(const QString &method) { return int(tray.control().requests(method).size()); }
    // The kind of banner the home tab shows, none when it shows none.
    std::optional<NotificationPopupType::Kind> banner()
    {
        const auto &state = home().bannerState();
        return state ? std::optional(state->type.kind) : std::nullopt;
    }
    // A location of the tray menu's public list other than the current one.
    QAction *otherLocationItem()
    {
        LocationListMenu *list = dock()->publicListItem();
        list->buildIfNeeded();
        const std::optional<ZQNetworkItem> current = tray.model().currentLocation();
        for (QAction *item : list->actions()) {
            const std::optional<ZQNetworkItem> location = locationmenu::locationOf(item);
            if (location && location->vpnConfig && (!current || location->id != current->id))
                return item;
        }
        return nullptr;
    }

    // What each view shows: "connected", "disconnected" or what it shows instead.
    QString homeShows()
    {
        const ConnectButtonStates s = home().homeView()->connectButton()->currentState();
        return s == ConnectButtonStates::connect      ? u"disconnected"_qs
               : s == ConnectButtonStates::disconnect ? u"connected"_qs
                                                      : u"other"_qs;
    }
    QString iconShows()
    {
        return icon()->state() == State::disconnected ? u"disconnected"_qs
               : icon()->state() == State::connected  ? u"connected"_qs
                                                      : u"other"_qs;
    }
    QString menuShows()
    {
        const QString title = dock()->item(u"connectItem"_qs)->text();
        return title == text(LocalizationKey::connectLabel)                         ? u"disconnected"_qs
               : title == text(LocalizationKey::connectButtonStatusDisconnectLabel) ? u"connected"_qs
                                                                                    : title;
    }
    QString panelShows()
    {
        QAUINetworkView *section = panel->loggedInController()->networkView();
        return section->items().contains(QAUINetworkViewItem::publicIp) ? u"connected"_qs
                                                                        : u"disconnected"_qs;
    }
    QStringList views() { return {homeShows(), iconShows(), menuShows(), panelShows()}; }
    static QStringList all(const QString &shown) { return {shown, shown, shown, shown}; }

    bool connect()
    {
        home().connectTap(QVariant());
        if (!tray.waitFor([this] { return views() == all(u"connected"_qs); }))
            return false;
        // The next tap is a deliberate one, not the second half of a double click.
        return passed(
            std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
    }
};

} // namespace

class TestHomeTapsSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        daemonlink::DaemonLinkHub::shared().reset();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
    }

    // A disconnect from the home tab while the daemon holds it back (it acts and answers only
    // later), or refuses it: every view agrees at once, and all follow the daemon's answer.
    void disconnectShowsEverywhereAtOnce_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addRow("hung, then confirmed") << false;
        QTest::addRow("refused") << true;
    }
    void disconnectShowsEverywhereAtOnce()
    {
        QFETCH(bool, refused);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QVERIFY(t.connect());

        const QString method = u"manualDisconnect"_qs;
        // The daemon neither acts nor answers until the test lets it; then it takes the request,
        // or refuses it.
        if (refused) {
            QVERIFY(
                t.tray.call(u"control.overrideReply"_qs,
                            {{u"method"_qs, method},
                             {u"error"_qs, QJsonObject{{u"code"_qs, 7}, {u"message"_qs, u"Always-On"_qs}}}}));
        } else {
            QVERIFY(t.tray.call(u"control.overrideReply"_qs, {{u"method"_qs, method}}));
        }
        QVERIFY(t.tray.call(u"control.holdReply"_qs, {{u"method"_qs, method}}));
        const int before = t.requests(method);
        t.home().homeView()->connectButton()->click();
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
        QVERIFY(t.tray.waitFor([&] { return t.requests(method) == before + 1; }));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));

        QVERIFY(passed(500ms));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
        if (refused) {
            // The refusal: back to what the daemon says, everywhere at once.
            QVERIFY(t.tray.call(u"control.releaseReplies"_qs, {{u"method"_qs, method}}));
            QVERIFY(t.tray.waitFor([&] { return t.views() != Tray::all(u"disconnected"_qs); }));
            QCOMPARE(t.views(), Tray::all(u"connected"_qs));
            QCOMPARE(t.tray.model().connectionState(), State::connected);
            return;
        }
        // The daemon's answer, then its report.
        QVERIFY(t.tray.call(u"control.releaseReplies"_qs, {{u"method"_qs, method}}));
        QVERIFY(passed(200ms));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
        QVERIFY(t.tray.sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                                 {{u"intentional"_qs, true}, {u"triggeredByUser"_qs, true}}, kDisconnected));
        QVERIFY(t.tray.waitFor([&] { return !t.tray.model().isIntentionalDisconnectShown(); }));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
    }

    // Two taps on the same connect control within the double-click interval are one: the second,
    // which lands on "Connecting…", does not disconnect (the home button, the tray's menu item, the
    // quick-access panel's row). A tap on another control is a tap of its own and cancels, and so
    // does a deliberate later tap on the same one.
    void doubleClickOnConnectIsOneTap_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("sameTap");
        QTest::addRow("home button twice") << u"home"_qs << u"home"_qs << true;
        QTest::addRow("the tray's menu item twice") << u"menu"_qs << u"menu"_qs << true;
        QTest::addRow("the panel's row twice") << u"panel"_qs << u"panel"_qs << true;
        QTest::addRow("home button, then the tray's menu") << u"home"_qs << u"menu"_qs << false;
        QTest::addRow("home button, then the panel") << u"home"_qs << u"panel"_qs << false;
    }
    void doubleClickOnConnectIsOneTap()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, sameTap);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        const auto tap = [&](const QString &control) {
            if (control == u"home")
                t.home().homeView()->connectButton()->click();
            else if (control == u"menu")
                t.dock()->item(u"connectItem"_qs)->trigger();
            else
                t.panel->loggedInController()->networkView()->onConnectButtonClick(
                    t.tray.model().currentLocation());
        };

        QElapsedTimer clock;
        clock.start();
        tap(first);
        // The second tap comes once the daemon said "connecting", as on screen.
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() != State::disconnected; }));
        if (clock.elapsed() > 1200)
            QSKIP("the daemon took longer than the double-click interval to answer");
        tap(second);
        if (!sameTap) {
            QVERIFY(t.tray.waitFor([&] { return t.requests(u"manualDisconnect"_qs) == 1; }));
            QVERIFY(t.tray.waitFor([&] { return t.views() == Tray::all(u"disconnected"_qs); }));
            return;
        }
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() == State::connected; }));
        QVERIFY(passed(300ms));
        QCOMPARE(t.requests(u"manualDisconnect"_qs), 0);
        QCOMPARE(t.requests(u"manualConnect"_qs), 1);
        QCOMPARE(t.views(), Tray::all(u"connected"_qs));

        // Past the interval, a tap is a tap: it disconnects.
        QVERIFY(passed(1600ms));
        tap(second);
        QVERIFY(t.tray.waitFor([&] { return t.requests(u"manualDisconnect"_qs) == 1; }));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
    }

    // Disconnect on the home tab, then, well within the double-click interval, a location picked
    // in the tray's menu: a request of its own, which connects to that location.
    void locationPickedRightAfterDisconnectConnects()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QVERIFY(t.connect());
        QElapsedTimer clock;
        clock.start();
        t.home().homeView()->connectButton()->click();
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
        QVERIFY(t.tray.waitFor([&] { return !t.tray.model().isIntentionalDisconnectShown(); }));
        QVERIFY(passed(150ms));
        QAction *item = t.otherLocationItem();
        QVERIFY(item);
        const ZQNetworkItem picked = *locationmenu::locationOf(item);
        if (clock.elapsed() > 1200)
            QSKIP("the daemon took longer than the double-click interval to disconnect");
        item->trigger();
        QVERIFY(t.tray.waitFor([&] {
            return t.tray.model().connectionState() == State::connected &&
                   t.tray.model().currentLocation()->id == picked.id;
        }));
        QCOMPARE(t.views(), Tray::all(u"connected"_qs));
    }

    // A location picked in the tray's menu while disconnected, then, within the double-click
    // interval, Home's Disconnect: a tap of its own, which cancels the connect.
    void disconnectRightAfterAPickInTheMenuIsATapOfItsOwn()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        QAction *item = t.otherLocationItem();
        QVERIFY(item);
        QElapsedTimer clock;
        clock.start();
        item->trigger();
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() != State::disconnected; }));
        QVERIFY(passed(150ms));
        if (clock.elapsed() > 1200)
            QSKIP("the daemon took longer than the double-click interval to answer");
        t.home().homeView()->connectButton()->click();
        QVERIFY(t.tray.waitFor([&] { return t.requests(u"manualDisconnect"_qs) == 1; }));
        QVERIFY(t.tray.waitFor([&] { return t.views() == Tray::all(u"disconnected"_qs); }));
    }

    // A double click on the panel row's Connect of a location not in use, while disconnected or
    // while connected elsewhere: the first click picks it (connects, or switches), the second
    // lands on "Connecting…" or the switched connection and is the same click, so the connection
    // to the picked location stands.
    void doubleClickOnThePanelRowOfAnotherLocationIsOneTap_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("disconnected") << false;
        QTest::newRow("connected to another location") << true;
    }

    void doubleClickOnThePanelRowOfAnotherLocationIsOneTap()
    {
        QFETCH(bool, connectedBefore);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        if (connectedBefore)
            QVERIFY(t.connect());
        QAction *item = t.otherLocationItem();
        QVERIFY(item);
        const ZQNetworkItem picked = *locationmenu::locationOf(item);
        QAUINetworkView *row = t.panel->loggedInController()->networkView();
        QElapsedTimer clock;
        clock.start();
        row->onConnectButtonClick(picked);
        QVERIFY(t.tray.waitFor([&] {
            const std::optional<ZQNetworkItem> current = t.tray.model().currentLocation();
            return t.tray.model().connectionState() != State::disconnected && current &&
                   current->id == picked.id;
        }));
        if (clock.elapsed() > 1200)
            QSKIP("the daemon took longer than the double-click interval to answer");
        row->onConnectButtonClick(t.tray.model().currentLocation());
        QVERIFY(t.tray.waitFor([&] {
            return t.tray.model().connectionState() == State::connected &&
                   t.tray.model().currentLocation()->id == picked.id;
        }));
        QVERIFY(passed(300ms));
        QCOMPARE(t.requests(u"manualDisconnect"_qs), 0);
        QCOMPARE(t.views(), Tray::all(u"connected"_qs));
    }

    // Connect while the daemon is stalled (its process stopped): after a moment the home tab
    // shows that it waits; when the link gives up, that the service is unavailable. When the
    // daemon goes on and works through the request after all, the banner goes and every view
    // shows the connection.
    void connectWhileTheDaemonIsStalled()
    {
        Tray t;
        QVERIFY2(t.start(2s), qPrintable(t.tray.error()));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        t.tray.sim().pause(true);
        t.home().homeView()->connectButton()->click();
        QVERIFY(t.tray.waitFor([&] { return t.banner() == NotificationPopupType::Kind::daemonConnecting; }));
        QVERIFY(t.tray.waitFor(
            [&] { return t.banner() == NotificationPopupType::Kind::daemonConnectionFailed; }));
        QCOMPARE(t.homeShows(), u"disconnected"_qs);

        t.tray.sim().pause(false);
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() == State::connected; }));
        QVERIFY(t.tray.waitFor([&] { return !t.banner(); }));
        QVERIFY(t.tray.waitFor([&] { return t.views() == Tray::all(u"connected"_qs); }));
    }

    // The daemon reports a failed connect ("Something went wrong" on the home tab); the next
    // connection, from the home tab or the command line, ends that banner. A banner of another
    // kind stays.
    void aConnectionEndsTheBannerOfTheFailureBefore_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("otherBanner");
        QTest::addRow("home tab") << u"home"_qs << false;
        QTest::addRow("command line") << u"command line"_qs << false;
        QTest::addRow("an update offer stays") << u"home"_qs << true;
    }
    void aConnectionEndsTheBannerOfTheFailureBefore()
    {
        QFETCH(QString, road);
        QFETCH(bool, otherBanner);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QVERIFY(t.tray.sendEvent(u"vpnStatusUpdates"_qs, u"onConnectingToVPN"_qs, {{u"intentional"_qs, true}},
                                 {{u"connectionState"_qs, 1}}));
        QVERIFY(
            t.tray.sendEvent(u"vpnStatusUpdates"_qs, u"onErrorConnectingToVPN"_qs,
                             {{u"error"_qs, QJsonObject{{u"message"_qs, u"The gateway did not answer."_qs}}}},
                             {{u"connectionState"_qs, 0}}));
        QVERIFY(t.tray.waitFor([&] { return t.banner() == NotificationPopupType::Kind::error; }));
        QCOMPARE(t.home().bannerState()->description, u"The gateway did not answer."_qs);
        if (otherBanner) {
            NotificationData other;
            other.id = u"other"_qs;
            other.title = u"Another service"_qs;
            other.message = u"It says so."_qs;
            t.home().presentNotification(other);
            QCOMPARE(t.banner(), NotificationPopupType::Kind::error);
        }
        QVERIFY(passed(
            std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50)));

        if (road == u"home") {
            t.home().homeView()->connectButton()->click();
        } else {
            const std::optional<ZQNetworkItem> location = t.tray.model().currentLocation();
            QVERIFY(location && location->vpnConfig);
            QVERIFY(t.tray.call(u"manualConnect"_qs, {{u"config"_qs, location->vpnConfig->toJson()}}));
        }
        QVERIFY(t.tray.waitFor([&] { return t.views() == Tray::all(u"connected"_qs); }));
        if (otherBanner) {
            QVERIFY(passed(300ms));
            QCOMPARE(t.home().bannerState()->title, std::optional<QString>(u"Another service"_qs));
            return;
        }
        QVERIFY(t.tray.waitFor([&] { return !t.banner(); }));
    }
};

QTEST_MAIN(TestHomeTapsSim)
#include "test_home_taps_sim.moc"
