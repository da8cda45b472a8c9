// The tray icon and the Dock menu in the tray's real composition against the stand-in daemon:
// the icon follows the model within the model's own signal, and while the daemon is gone the
// tray shows disconnected with the attention mark and no ticking time, until it comes back.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/settings/SettingsGeneralController.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/LocationMenu.h"
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"
#include "ui/tray/StatusItemIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(XQVPNConnectionState)

namespace {

StatusItemController *statusItem(SimTray &tray)
{
    return dynamic_cast<StatusItemController *>(tray.composition().tray()->statusItemController());
}

DockMenuBarController *dock(SimTray &tray)
{
    return dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
}

bool connectFirstLocation(SimTray &tray)
{
    if (!tray.waitFor([&] { return tray.model().locations() != nullptr; }))
        return false;
    for (const ZQNetworkItem &location : tray.model().locations()->publicNetworks()) {
        if (!location.vpnConfig)
            continue;
        KestrovaXPC::setCurrentNetwork(location);
        KestrovaXPC::manualConnect(*location.vpnConfig);
        return tray.waitFor(
            [&] { return tray.model().connectionState() == XQVPNConnectionState::connected; });
    }
    return false;
}

QString text(const char *item, SimTray &tray)
{
    return dock(tray)->item(QString::fromLatin1(item))->text();
}

} // namespace

class TestTrayState : public QObject
{
    Q_OBJECT

private:
    // One composition for the run: its main-queue work may outlive it.
    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
    }

    void iconFollowsTheModel_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("daemonState");
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<QString>("icon");
        using S = XQVPNConnectionState;
        QTest::newRow("connecting") << u"onConnectingToVPN"_qs << 1 << S::connecting
                                    << u"menuBarConnecting"_qs;
        QTest::newRow("connected") << u"onConnectedToVPN"_qs << 2 << S::connected << u"menuBarConnected"_qs;
        QTest::newRow("reconnecting")
            << u"onReConnectingToVPN"_qs << 3 << S::reconnecting << u"menuBarConnecting"_qs;
    }

    // The icon has the new state when the model's signal reaches a later receiver: it follows the
    // model itself, not a relay after it.
    void iconFollowsTheModel()
    {
        QFETCH(QString, callback);
        QFETCH(int, daemonState);
        QFETCH(XQVPNConnectionState, state);
        QFETCH(QString, icon);
        SimTray &tray = *m_tray;
        StatusItemController *item = statusItem(tray);
        QVERIFY(item);
        QStringList seen;
        const QMetaObject::Connection later =
            QObject::connect(&tray.model(), &DaemonModel::connectionStateChanged, &tray.model(),
                             [&](XQVPNConnectionState now) {
                                 if (now == state)
                                     seen << item->iconName();
                             });
        QVERIFY(tray.sendEvent(
            u"vpnStatusUpdates"_qs, callback, {},
            {{u"connectionState"_qs, daemonState}, {u"isConnectedToVPN"_qs, daemonState == 2}}));
        QVERIFY(tray.waitFor([&] { return !seen.isEmpty(); }));
        QObject::disconnect(later);
        QCOMPARE(seen, QStringList{icon});
        QCOMPARE(item->state(), state);
    }

    // A language chosen in Settings while connected: the Dock menu offers Disconnect in the new
    // language (not its base title Connect) and keeps the address line's value.
    void languageChangeKeepsTheMenuState()
    {
        SimTray &tray = *m_tray;
        QVERIFY(connectFirstLocation(tray));
        DockMenuBarController *menu = dock(tray);
        QVERIFY(menu);
        linguaset::Localizer &localizer = linguaset::Localizer::shared();
        QCOMPARE(text("connectItem", tray),
                 localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel));
        const ZQPublicIPInfo address(u"198.51.100.7"_qs);
        menu->updateIPAddress(address);

        auto *settings =
            dynamic_cast<::SettingsGeneralController *>(tray.navigator().settingsGeneralSubController());
        QVERIFY(settings);
        settings->didSelectLanguage(linguaset::AppLocale::de);
        QCOMPARE(localizer.languageCode(), u"de"_qs);
        const QString disconnect = localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel);
        QVERIFY(disconnect != u"Disconnect"_qs);
        QCOMPARE(text("connectItem", tray), disconnect);
        QCOMPARE(text("ipItem", tray),
                 localizer.text(LocalizationKey::menuBarMenuIpAddressLabel) + address.ipAddress);
        QCOMPARE(text("signOutItem", tray), localizer.text(LocalizationKey::signOutTitle));

        settings->didSelectLanguage(linguaset::AppLocale::en);
        QCOMPARE(text("connectItem", tray), u"Disconnect"_qs);
    }

    // A forced update offered while connected, then withdrawn (each with the daemon's settings
    // report, which the home tab's check follows): the Dock menu offers the upgrade with its
    // locations disabled, then shows the connection as it is again, and a click on its first
    // item does what that item's title says.
    void forcedUpdateWithdrawnWhileConnected()
    {
        SimTray &tray = *m_tray;
        // Connected and settled (a connect asked while connected would start connecting again).
        if (tray.model().connectionState() != XQVPNConnectionState::connected)
            QVERIFY(connectFirstLocation(tray));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QCOMPARE(tray.model().connectionState(), XQVPNConnectionState::connected);
        DockMenuBarController *menu = dock(tray);
        QVERIFY(menu);
        const linguaset::Localizer &localizer = linguaset::Localizer::shared();
        // The location items (recent ones and the shared list): how many of them are enabled.
        const auto locations = [&] {
            QList<QAction *> items = menu->publicListItem()->actions();
            for (QAction *entry : menu->dockMenuForLoggedInState()->actions()) {
                if (entry->property("tag").toInt() == DockMenuBarController::recentLocationTag)
                    items << entry;
            }
            return items;
        };
        const auto enabledLocations = [&] {
            const QList<QAction *> items = locations();
            return std::count_if(items.begin(), items.end(),
                                 [](QAction *entry) { return entry->isEnabled(); });
        };
        QVERIFY(!locations().isEmpty());
        const auto forcedUpdate = [&](bool offered) {
            return tray.sendEvent(u"settings"_qs, u"onUpdated"_qs, {},
                                  {{u"isForcedUpdateAvailable"_qs, offered}});
        };

        QVERIFY(forcedUpdate(true));
        QVERIFY(tray.waitFor(
            [&] { return text("connectItem", tray) == localizer.text(LocalizationKey::upgradeTitle); }));
        QCOMPARE(enabledLocations(), 0);

        QVERIFY(forcedUpdate(false));
        QVERIFY(tray.waitFor([&] {
            return text("connectItem", tray) ==
                   localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel);
        }));
        QCOMPARE(enabledLocations(), locations().size());
        QVERIFY(!text("connectedItem", tray).endsWith(u" -----"_qs));
        // What the home tab put off after the report has run: the menu still says Disconnect.
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QCOMPARE(text("connectItem", tray),
                 localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel));

        menu->item(u"connectItem"_qs)->trigger();
        QVERIFY(tray.waitFor(
            [&] { return tray.model().connectionState() == XQVPNConnectionState::disconnected; }));
        QCOMPARE(text("connectItem", tray), localizer.text(LocalizationKey::connectLabel));
        // The next tap is a deliberate one, not the second half of a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        menu->item(u"connectItem"_qs)->trigger();
        QVERIFY(
            tray.waitFor([&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        QCOMPARE(text("connectItem", tray),
                 localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel));
    }

    // While the daemon is gone nothing says protected: disconnected with the mark, the Dock menu
    // offers Connect with no time or address, and a late tick is not shown; back, the tray shows
    // the daemon's state without the mark. Last: the daemon comes back with its scenario's state.
    void daemonGoneShowsDisconnectedWithTheMark()
    {
        SimTray &tray = *m_tray;
        QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                               {{u"intentional"_qs, true}, {u"triggeredByUser"_qs, true}},
                               {{u"connectionState"_qs, 0}, {u"isConnectedToVPN"_qs, false}}));
        QVERIFY(tray.waitFor(
            [&] { return tray.model().connectionState() == XQVPNConnectionState::disconnected; }));
        QVERIFY(connectFirstLocation(tray));
        StatusItemController *item = statusItem(tray);
        QVERIFY(item && dock(tray));
        QTRY_COMPARE(item->iconName(), u"menuBarConnected"_qs);
        QVERIFY(!item->showsAttention());
        const linguaset::Localizer &localizer = linguaset::Localizer::shared();
        QCOMPARE(text("connectItem", tray),
                 localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel));

        tray.sim().stop();
        QVERIFY(tray.waitFor([&] { return !tray.model().isDaemonReachable(); }));
        QCOMPARE(item->state(), XQVPNConnectionState::disconnected);
        QVERIFY(item->showsAttention());
        QVERIFY(!item->needsAttention()); // the recovery's own mark stays apart
        QCOMPARE(item->iconName(), statusitemicon::name(true, XQVPNConnectionState::disconnected, false));
        QCOMPARE(text("connectItem", tray), localizer.text(LocalizationKey::connectLabel));
        for (const char *line : {"timeConnectedItem", "ipItem"})
            QVERIFY2(text(line, tray).endsWith(u" -----"_qs), qPrintable(text(line, tray)));
        // A public address the daemon gave before it went, handled after: still no address.
        QTest::qWait(300);
        QVERIFY2(text("ipItem", tray).endsWith(u" -----"_qs), qPrintable(text("ipItem", tray)));
        NotificationCenter::defaultCenter().post(u"tickTimeUpdated"_qs,
                                                 {{u"timeConnected"_qs, u"00:09:09"_qs}});
        QVERIFY(!text("timeConnectedItem", tray).contains(u"00:09:09"_qs));

        QVERIFY(tray.sim().start());
        QVERIFY(tray.waitFor([&] { return tray.model().isDaemonReachable(); }));
        QVERIFY(!item->showsAttention());
        const XQVPNConnectionState back = tray.model().connectionState();
        QTRY_COMPARE(item->state(), tray.model().isLoggedIn() ? back : XQVPNConnectionState::disconnected);
        QCOMPARE(item->iconName(),
                 statusitemicon::name(false, item->state(),
                                      tray.composition().tray()->shouldStartTenantAwarenessOnLaunch()));
    }
};

QTEST_MAIN(TestTrayState)
#include "test_tray_state_sim.moc"
