// The tray's menu in the tray's real composition against the stand-in daemon, with no window
// opened, in the order the running application gets the daemon's callbacks: its connect item
// does what its title says once the daemon is gone (and tells the user that the service is
// unavailable), it follows a sign-in that comes with a daemon back signed in, and it asks for the
// public address when it opens while connected.

#include "SimSteps.h"
#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "services/notifications/QAUINotifier.h"
#include "shared/LocalizationKey.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

using State = XQVPNConnectionState;
using namespace std::chrono_literals;

namespace {

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

struct Tray
{
    SimTray tray{simsteps::signedIn()};

    // The link gives up on an unanswered request after 2 s.
    bool start()
    {
        const QString socket = tray.sim().socketPath();
        daemonlink::DaemonLinkHub::shared().setOptionsFactory([socket](int) {
            daemonlink::DaemonClientOptions options;
            options.socketPath = socket;
            options.defaultTimeout = 2s;
            return options;
        });
        return tray.start() && tray.waitFor([this] {
            return tray.model().isLoggedIn() && tray.model().currentLocation() && tray.settled() &&
                   dock()->shownContent() == dock()->dockMenuForLoggedInState();
        });
    }
    DockMenuBarController *dock()
    {
        return dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
    }
    QString item(const char *name) { return dock()->item(QString::fromLatin1(name))->text(); }
    bool connect()
    {
        const std::optional<ZQNetworkItem> location = tray.model().currentLocation();
        if (!location || !location->vpnConfig)
            return false;
        KestrovaXPC::manualConnect(*location->vpnConfig);
        return tray.waitFor([this] {
            return tray.model().connectionState() == State::connected &&
                   item("connectItem") == text(LocalizationKey::connectButtonStatusDisconnectLabel);
        });
    }
    // The menu opens (the tray icon's right click).
    void openMenu() { Q_EMIT dock()->dockMenu()->aboutToShow(); }
    void closeMenu() { Q_EMIT dock()->dockMenu()->aboutToHide(); }
};

QStringList titles(const QSignalSpy &spy)
{
    QStringList shown;
    for (const QList<QVariant> &request : spy)
        shown << request.at(0).toString();
    return shown;
}

} // namespace

class TestTrayMenuSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { daemonlink::DaemonLinkHub::shared().reset(); }

    // Connected, then the daemon is gone: the menu offers Connect, and Connect asks to connect,
    // not to disconnect the tunnel that went with the daemon; without an answer the user is told
    // that the service is unavailable by a notification, no window being open.
    void connectWithoutTheDaemonSaysTheServiceIsUnavailable()
    {
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QVERIFY(t.connect());
        QSignalSpy requests(&QAUINotifier::shared(), &QAUINotifier::showRequestFinished);
        QSignalSpy disconnects(&t.tray.events(), &ConnectionEvents::intentionalDisconnectRequested);
        t.tray.sim().stop();
        QVERIFY(t.tray.waitFor([&] { return t.item("connectItem") == text(LocalizationKey::connectLabel); }));

        t.dock()->item(u"connectItem"_qs)->trigger();
        QVERIFY(t.tray.waitFor(
            [&] { return titles(requests).contains(text(LocalizationKey::daemonConnectionFailedTitle)); }));
        QCOMPARE(disconnects.count(), 0);
        QCOMPARE(t.item("connectItem"), text(LocalizationKey::connectLabel));
    }

    // The daemon signs out, its link drops, and it comes back signed in: the menu offers the
    // signed-in items again, not Sign In.
    void followsASignInOfADaemonBack()
    {
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        QVERIFY(t.tray.call(u"logout"_qs));
        QVERIFY(t.tray.waitFor([&] {
            return t.dock()->shownContent() == t.dock()->dockMenuForLoggedOutState() && t.tray.settled();
        }));
        // Back with the scenario's state: signed in.
        QVERIFY(t.tray.sim().restart());
        QVERIFY(t.tray.waitFor(
            [&] { return t.tray.model().isDaemonReachable() && t.tray.model().isLoggedIn(); }));
        QVERIFY(t.tray.waitFor([&] {
            return t.dock()->shownContent() == t.dock()->dockMenuForLoggedInState() && t.tray.settled();
        }));
        QCOMPARE(t.dock()->dockMenu()->actions(), t.dock()->dockMenuForLoggedInState()->actions());
    }

    // Connected with no window opened: the menu asks for the public address when it opens, and
    // shows the answer; opened while disconnected, it asks nothing.
    void asksForTheAddressWhenOpenedWhileConnected()
    {
        Tray t;
        QVERIFY2(t.start(), qPrintable(t.tray.error()));
        const auto asked = [&] { return t.tray.control().requests(u"refreshPublicIpInfo"_qs).size(); };
        const qsizetype before = asked();
        t.openMenu();
        t.closeMenu();
        QVERIFY(t.tray.waitFor([&] { return t.tray.settled(); }));
        QCOMPARE(asked(), before);

        QVERIFY(t.connect());
        QVERIFY(t.item("ipItem").endsWith(u"-----"_qs));
        // The quick-access panel asks on its own once connected: its request has gone out once the
        // work it put off has run, and the daemon has counted it once a later request on the same
        // link is answered.
        QVERIFY(t.tray.waitFor([&] { return t.tray.settled(); }));
        const auto answered = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::pingDaemon([answered](bool) { *answered = true; });
        QVERIFY(t.tray.waitFor([&] { return answered->load(); }));
        const qsizetype connected = asked();
        t.openMenu();
        QVERIFY(t.tray.waitFor([&] { return asked() > connected; }));
        QVERIFY(t.tray.waitFor([&] { return !t.item("ipItem").endsWith(u"-----"_qs); }));
        t.closeMenu();
    }
};

QTEST_MAIN(TestTrayMenuSim)
#include "test_tray_menu_sim.moc"
