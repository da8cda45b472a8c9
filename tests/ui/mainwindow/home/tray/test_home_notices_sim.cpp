// The home tab's connection notifications in the tray's real composition against the stand-in
// daemon, in the order the running application gets the daemon's callbacks: a reconnect that takes
// a new protocol is no lost connection, and a sign-out while connected names the location the
// user was connected to.

#include "sim/SimSteps.h"
#include "sim/SimTray.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "services/notifications/QAUINotifier.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/HomeStatusReactions.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using State = XQVPNConnectionState;

namespace {

QStringList titles(const QSignalSpy &spy)
{
    QStringList shown;
    for (const QList<QVariant> &request : spy)
        shown << request.at(0).toString();
    return shown;
}

bool connectTunnel(SimTray &tray)
{
    if (!tray.waitFor([&] { return tray.model().currentLocation().has_value(); }))
        return false;
    const std::optional<ZQNetworkItem> location = tray.model().currentLocation();
    if (!location->vpnConfig)
        return false;
    KestrovaXPC::manualConnect(*location->vpnConfig);
    return tray.waitFor([&] { return tray.model().connectionState() == State::connected; });
}

} // namespace

class TestHomeNoticesSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { daemonlink::DaemonLinkHub::shared().reset(); }

    // Connected; the daemon reconnects, for a protocol the user chose in the settings, or because
    // the connection was lost: only the lost connection is announced as one. A daemon that takes
    // the new protocol setting and keeps the tunnel starts no reconnect: the connection lost a
    // while later is announced.
    void aReconnectForANewProtocolIsNoLostConnection_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("announced");
        QTest::addRow("protocol change") << u"protocol"_qs << false;
        QTest::addRow("connection lost") << u"lost"_qs << true;
        QTest::addRow("protocol recorded, tunnel kept, then lost") << u"kept"_qs << true;
    }
    void aReconnectForANewProtocolIsNoLostConnection()
    {
        QFETCH(QString, road);
        QFETCH(bool, announced);
        SimTray tray(simsteps::signedIn());
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(connectTunnel(tray));
        QSignalSpy requests(&QAUINotifier::shared(), &QAUINotifier::showRequestFinished);
        bool reconnecting = false;
        QObject::connect(&tray.model(), &DaemonModel::connectionStateChanged, &tray.model(),
                         [&](State state) { reconnecting = reconnecting || state == State::reconnecting; });
        if (road == u"kept") {
            // The daemon records the new protocol and tells its clients; the tunnel stays up.
            QJsonObject settings = tray.model().settings()->toJson();
            QJsonObject protocol = settings.value(u"vpnProtocol"_qs).toObject();
            protocol.insert(u"value"_qs, u"wireguard"_qs);
            settings.insert(u"vpnProtocol"_qs, protocol);
            QVERIFY(tray.setState({{u"settings"_qs, settings}}));
            QVERIFY(tray.waitFor([&] { return tray.model().settings()->vpnProtocol.value == u"wireguard"; }));
            // The reconnect for the new protocol is expected for a moment; none comes.
            const HomeStatusReactions &reactions =
                dynamic_cast<MainSubController *>(tray.navigator().mainSubController())->reactions();
            QVERIFY(reactions.isProtocolReconnectExpected());
            QVERIFY(tray.waitFor([&] { return !reactions.isProtocolReconnectExpected(); }));
            QVERIFY(!reconnecting);
            QCOMPARE(tray.model().connectionState(), State::connected);
        }
        if (road == u"protocol")
            KestrovaXPC::changeVPNProtocol(XQVPNProtocol::wireGuard, {});
        else
            QVERIFY(tray.call(u"control.reconnect"_qs));
        QVERIFY(tray.waitFor([&] { return reconnecting; }));
        QVERIFY(tray.waitFor([&] { return tray.model().connectionState() == State::connected; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        const auto announcement = [&] {
            return titles(requests).filter(u"reconnecting"_qs, Qt::CaseInsensitive).size();
        };
        if (announced)
            QVERIFY(tray.waitFor([&] { return announcement() > 0; }));
        else
            QCOMPARE(announcement(), 0);
    }

    // Connected to a location; the user signs out (the daemon's sign-out, or its reports in the
    // order that clears the location before the tunnel is reported down): the notification names
    // that location, not "N/A".
    void aSignOutNamesTheLocationOfTheTunnel_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::addRow("sign-out") << true;
        QTest::addRow("location cleared, then disconnected") << false;
    }
    void aSignOutNamesTheLocationOfTheTunnel()
    {
        QFETCH(bool, signOut);
        SimTray tray(simsteps::signedIn());
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(connectTunnel(tray));
        const QString name = tray.model().currentLocation()->name;
        QSignalSpy requests(&QAUINotifier::shared(), &QAUINotifier::showRequestFinished);
        if (signOut) {
            QVERIFY(tray.call(u"logout"_qs));
        } else {
            QVERIFY(tray.setState({{u"currentNetwork"_qs, QJsonValue::Null}}));
            QVERIFY(tray.sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                                   {{u"intentional"_qs, true}, {u"triggeredByUser"_qs, false}},
                                   {{u"connectionState"_qs, 0}, {u"isConnectedToVPN"_qs, false}}));
        }
        QVERIFY(tray.waitFor([&] { return !titles(requests).filter(u"Disconnected from"_qs).isEmpty(); }));
        QCOMPARE(titles(requests).filter(u"Disconnected from"_qs),
                 QStringList{u"Disconnected from "_qs + name});
    }
};

QTEST_MAIN(TestHomeNoticesSim)
#include "test_home_notices_sim.moc"
