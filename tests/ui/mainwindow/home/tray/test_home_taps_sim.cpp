// The user's connect and disconnect taps in the tray's real composition against the stand-in
// daemon, in the order the running application gets its signals: a disconnect shows at once in
// the home tab, the tray icon, the tray's menu and the quick-access panel alike, whether the
// daemon is slow, hung or refuses, and all of them follow the daemon's report when it comes; a
// double click on Connect is one tap on every road, a deliberate later tap still cancels.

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
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"

#include <QAction>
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

    bool start()
    {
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

    // Two taps on Connect within the double-click interval are one: the second, which lands on
    // "Connecting…", does not disconnect, whichever road it takes (the home button, the tray's
    // menu, the quick-access panel's row). A deliberate later tap still cancels.
    void doubleClickOnConnectIsOneTap_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addRow("home button twice") << u"home"_qs;
        QTest::addRow("home button, then the tray's menu") << u"menu"_qs;
        QTest::addRow("home button, then the panel") << u"panel"_qs;
    }
    void doubleClickOnConnectIsOneTap()
    {
        QFETCH(QString, second);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QCOMPARE(t.tray.model().connectionState(), State::disconnected);
        const auto tapAgain = [&] {
            if (second == u"home")
                t.home().homeView()->connectButton()->click();
            else if (second == u"menu")
                t.dock()->item(u"connectItem"_qs)->trigger();
            else
                t.panel->loggedInController()->networkView()->onConnectButtonClick(
                    t.tray.model().currentLocation());
        };

        QElapsedTimer clock;
        clock.start();
        t.home().homeView()->connectButton()->click();
        // The second tap comes once the daemon said "connecting", as on screen.
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() != State::disconnected; }));
        if (clock.elapsed() > 1200)
            QSKIP("the daemon took longer than the double-click interval to answer");
        tapAgain();
        QVERIFY(t.tray.waitFor([&] { return t.tray.model().connectionState() == State::connected; }));
        QVERIFY(passed(300ms));
        QCOMPARE(t.requests(u"manualDisconnect"_qs), 0);
        QCOMPARE(t.requests(u"manualConnect"_qs), 1);
        QCOMPARE(t.views(), Tray::all(u"connected"_qs));

        // Past the interval, a tap is a tap: it disconnects.
        QVERIFY(passed(1600ms));
        tapAgain();
        QVERIFY(t.tray.waitFor([&] { return t.requests(u"manualDisconnect"_qs) == 1; }));
        QCOMPARE(t.views(), Tray::all(u"disconnected"_qs));
    }
};

QTEST_MAIN(TestHomeTapsSim)
#include "test_home_taps_sim.moc"
