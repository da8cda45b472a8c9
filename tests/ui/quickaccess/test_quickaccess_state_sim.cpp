// The signed-in quick-access panel in the tray's real composition against the stand-in daemon:
// its location section follows the connection state the daemon reports (the model's signal, then
// the event, as the running application hears them), without reopening the panel, and shows
// nothing it cannot vouch for while the daemon is gone.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/router/AppNavigatorUI.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QAUIStatusViewItem>)

namespace {

using Items = QList<QAUINetworkViewItem>;
using Kinds = QList<QAUIStatusViewItem>;
const Items connectedRows{QAUINetworkViewItem::selectedLocation, QAUINetworkViewItem::publicIp,
                          QAUINetworkViewItem::timeConnected};

// The settings the stand-in's scenario starts with.
QJsonObject scenarioSettings()
{
    QFile file(QStringLiteral(KESTROVAD_SIM_DEFAULT_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QLatin1String("state"))
        .toObject()
        .value(QLatin1String("settings"))
        .toObject();
}

QJsonObject state(int connectionState, bool tunnel)
{
    return {{QStringLiteral("connectionState"), connectionState},
            {QStringLiteral("isConnectedToVPN"), tunnel}};
}

// Signed in, the panel open; connects through the link as the application connects.
struct Panel
{
    SimTray tray;
    QAUIMenuWindowController *window = nullptr;

    bool open()
    {
        if (!tray.start() || !tray.signIn())
            return false;
        window = dynamic_cast<QAUIMenuWindowController *>(tray.navigator().generalQAUIWindowViewController());
        if (!window)
            return false;
        window->showLoggedInController();
        window->didClickStatusItem(QRect(), QPoint(400, 10));
        return QTest::qWaitForWindowExposed(window->panelWindow());
    }
    bool connect()
    {
        if (!tray.waitFor([this] { return tray.model().locations() != nullptr; }))
            return false;
        const QList<ZQNetworkItem> locations = tray.model().locations()->publicNetworks();
        const auto target = std::find_if(locations.begin(), locations.end(), [](const ZQNetworkItem &item) {
            return item.vpnConfig.has_value();
        });
        if (target == locations.end())
            return false;
        KestrovaXPC::setCurrentNetwork(*target);
        KestrovaXPC::manualConnect(*target->vpnConfig);
        return tray.waitFor(
            [this] { return tray.model().connectionState() == XQVPNConnectionState::connected; });
    }
    QAUINetworkView *section() const { return window->loggedInController()->networkView(); }
    QAUIStatusView *status() const { return window->loggedInController()->statusView(); }
    // The status rows claim a protection (a row reads on) or a healthy posture.
    bool statusClaims() const
    {
        const QStandardItemModel *rows = status()->rowsModel();
        const QString healthy = linguaset::Localizer::shared().text(LocalizationKey::devicePostureHealthy);
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QStandardItem *item = rows->item(row);
            if (item->data(qauirows::IsOnRole).toBool() ||
                item->data(qauirows::BadgeTextRole).toString() == healthy)
                return true;
        }
        return false;
    }
    // The status rows read what the model holds.
    bool statusFollowsTheModel() const
    {
        const QStandardItemModel *rows = status()->rowsModel();
        const DaemonModel &model = tray.model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QStandardItem *item = rows->item(row);
            const auto kind = QAUIStatusViewItem(item->data(qauirows::KindRole).toInt());
            if (kind == QAUIStatusViewItem::dpc &&
                item->data(qauirows::BadgeTextRole).toString() !=
                    linguaset::Localizer::shared().text(
                        QAUIStatusDPCBadge::forStatus(model.posture()).textKey))
                return false;
            if (kind == QAUIStatusViewItem::secureWebGateway &&
                item->data(qauirows::IsOnRole).toBool() != model.webGateway().isSWGProtectionActive())
                return false;
        }
        return rows->rowCount() > 0;
    }
    // The status rows' kinds and titles, top to bottom.
    Kinds statusKinds() const
    {
        Kinds kinds;
        const QStandardItemModel *rows = status()->rowsModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            kinds << QAUIStatusViewItem(rows->item(row)->data(qauirows::KindRole).toInt());
        return kinds;
    }
    QStringList statusTitles() const
    {
        QStringList titles;
        const QStandardItemModel *rows = status()->rowsModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            titles << rows->item(row)->data(qauirows::TitleRole).toString();
        return titles;
    }
    bool sectionShows(const Items &rows) const
    {
        return !section()->isHidden() && section()->items() == rows &&
               section()->rowsModel()->rowCount() == rows.size();
    }
};

} // namespace

class TestQuickAccessState : public QObject
{
    Q_OBJECT

private:
    // One composition for the run: its main-queue work may outlive it.
    std::unique_ptr<Panel> m_panel;

private Q_SLOTS:
    void initTestCase()
    {
        m_panel = std::make_unique<Panel>();
        QVERIFY2(m_panel->open(), qPrintable(m_panel->tray.error()));
    }

    // Reconnecting hides the location; the completed reconnect brings back the location, the
    // public IP and the time while the panel stays open; a disconnect leaves no empty section.
    void locationSectionFollowsTheCurrentState()
    {
        Panel &p = *m_panel;
        QVERIFY(p.connect());
        QTRY_VERIFY(p.sectionShows(connectedRows));

        QVERIFY(p.tray.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onReConnectingToVPN"),
                                 {}, state(3, false)));
        QVERIFY(p.tray.waitFor(
            [&] { return p.tray.model().connectionState() == XQVPNConnectionState::reconnecting; }));
        QTRY_VERIFY(p.section()->isHidden());

        QVERIFY(p.tray.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"), {},
                                 state(2, true)));
        QVERIFY(p.tray.waitFor(
            [&] { return p.tray.model().connectionState() == XQVPNConnectionState::connected; }));
        QTRY_VERIFY(p.sectionShows(connectedRows));
        // The time row follows the ticker itself while it is on screen.
        p.section()->window()->show();
        QTRY_VERIFY(p.section()->isVisible());
        NotificationCenter::defaultCenter().post(
            QStringLiteral("tickTimeUpdated"),
            {{QStringLiteral("timeConnected"), QStringLiteral("00:00:42")}});
        QCOMPARE(p.section()->timeConnectedValue(), QStringLiteral("00:00:42"));

        KestrovaXPC::manualDisconnect();
        QVERIFY(p.tray.waitFor(
            [&] { return p.tray.model().connectionState() == XQVPNConnectionState::disconnected; }));
        QTRY_VERIFY(p.section()->isHidden());
    }

    // Connected while the main window was never opened: the panel asks for the public IP itself
    // and shows it.
    void publicIpArrivesWithoutTheMainWindow()
    {
        Panel &p = *m_panel;
        if (p.tray.model().connectionState() == XQVPNConnectionState::connected) {
            KestrovaXPC::manualDisconnect();
            QVERIFY(p.tray.waitFor(
                [&] { return p.tray.model().connectionState() == XQVPNConnectionState::disconnected; }));
        }
        QVERIFY(p.connect());
        QTRY_VERIFY(p.sectionShows(connectedRows));
        QTRY_VERIFY_WITH_TIMEOUT(!QHostAddress(p.section()->ipAddressValue().ipAddress).isNull(), 10000);
        // The row shows it once its debounce ran.
        QTRY_COMPARE_WITH_TIMEOUT(p.section()->rowsModel()->item(1)->data(qauirows::ValueRole).toString(),
                                  p.section()->ipAddressValue().ipAddress, 5000);
    }

    // A check that failed with the daemon stopped leaves it running for the next.
    void cleanup()
    {
        if (!m_panel->tray.sim().started())
            QVERIFY(m_panel->tray.sim().start());
    }

    // The daemon gone: no location, address or time; back: the section shows its state again.
    // The daemon comes back with its scenario's state (signed out).
    void daemonGoneShowsNoConnection()
    {
        Panel &p = *m_panel;
        QVERIFY(p.connect());
        QTRY_VERIFY(p.sectionShows(connectedRows));
        // The stand-in's web gateway is on and the device healthy.
        QTRY_VERIFY(p.statusFollowsTheModel());
        QVERIFY(p.statusClaims());

        p.tray.sim().stop();
        QVERIFY(p.tray.waitFor([&] { return !p.tray.model().isDaemonReachable(); }));
        QTRY_VERIFY(p.section()->isHidden());
        QCOMPARE(p.section()->items(), Items{QAUINetworkViewItem::selectedLocation});
        // No address of the lost tunnel is kept for its return.
        QCOMPARE(p.section()->ipAddressValue().ipAddress,
                 linguaset::Localizer::shared().text(LocalizationKey::connectionIpAddressRefreshingLabel));

        // Nor a protection or a posture: no row reads on, the posture is not healthy.
        QTRY_VERIFY(!p.statusClaims());

        QVERIFY(p.tray.sim().start());
        QVERIFY(p.tray.waitFor([&] { return p.tray.model().isDaemonReachable(); }));
        const bool connected = p.tray.model().connectionState() == XQVPNConnectionState::connected;
        QTRY_COMPARE(p.section()->isHidden(), !connected);
        QTRY_VERIFY(p.statusFollowsTheModel());
    }

    // The daemon gone: the status section keeps the rows of the policy it last showed, under the
    // same titles, each reading off and the posture inactive, so the panel keeps its height.
    void daemonGoneKeepsTheStatusRows_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<Kinds>("rows");
        QTest::addColumn<int>("alwaysOnTitle");
        QJsonObject settings = scenarioSettings();
        QJsonObject alwaysOn = settings.value(QLatin1String("alwaysOn")).toObject();
        alwaysOn.insert(QStringLiteral("value"), true);
        settings.insert(QStringLiteral("alwaysOn"), alwaysOn);
        QTest::newRow("trusted-network policy")
            << QJsonObject{{QStringLiteral("hasStandaloneTrustedNetworkPolicy"), true}}
            << Kinds{QAUIStatusViewItem::secureWebGateway,
                     QAUIStatusViewItem::trustedNetwork,
                     QAUIStatusViewItem::dpc,
                     QAUIStatusViewItem::alwaysOn,
                     QAUIStatusViewItem::splitTunneling,
                     QAUIStatusViewItem::dnsFiltering}
            << int(LocalizationKey::alwaysOnVpnTitle);
        QTest::newRow("trusted wired network, Always-On set")
            << QJsonObject{{QStringLiteral("isTrustedWiredNetwork"), true},
                           {QStringLiteral("settings"), settings}}
            << Kinds{QAUIStatusViewItem::secureWebGateway, QAUIStatusViewItem::dpc,
                     QAUIStatusViewItem::alwaysOn, QAUIStatusViewItem::splitTunneling,
                     QAUIStatusViewItem::dnsFiltering}
            << int(LocalizationKey::trustedNetworkTitle);
    }

    void daemonGoneKeepsTheStatusRows()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(Kinds, rows);
        QFETCH(int, alwaysOnTitle);
        Panel &p = *m_panel;
        if (!p.tray.model().isLoggedIn())
            QVERIFY(p.tray.signIn());
        p.window->showLoggedInController();
        p.window->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(p.window->panelWindow()));
        if (p.status()->facts().isCollapsed)
            p.status()->toggleStatusView();
        // Disconnected: the location section asks for no room with or without the daemon.
        if (p.tray.model().connectionState() != XQVPNConnectionState::disconnected) {
            KestrovaXPC::manualDisconnect();
            QVERIFY(p.tray.waitFor(
                [&] { return p.tray.model().connectionState() == XQVPNConnectionState::disconnected; }));
        }
        // As the daemon reports a change of the trusted networks.
        QVERIFY(p.tray.sendEvent(QStringLiteral("vpnStatusUpdates"),
                                 QStringLiteral("onTrustedWiredNetworkStatusUpdated"), {}, changes));
        QTRY_COMPARE(p.statusKinds(), rows);
        QTRY_VERIFY(p.statusFollowsTheModel());
        QVERIFY(p.statusClaims());
        QTRY_COMPARE(p.statusTitles().at(int(rows.indexOf(QAUIStatusViewItem::alwaysOn))),
                     linguaset::Localizer::shared().text(alwaysOnTitle));
        const QStringList titles = p.statusTitles();
        const int sectionHeight = p.status()->contentHeight();

        p.tray.sim().stop();
        QVERIFY(p.tray.waitFor([&] { return !p.tray.model().isDaemonReachable(); }));
        QTRY_VERIFY(!p.statusClaims());
        QCOMPARE(p.statusKinds(), rows);
        QCOMPARE(p.statusTitles(), titles);
        const QString off = linguaset::Localizer::shared().text(LocalizationKey::statusOptionOff);
        const QString inactive = linguaset::Localizer::shared().text(LocalizationKey::devicePostureInactive);
        const QStandardItemModel *shown = p.status()->rowsModel();
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QStandardItem *item = shown->item(row);
            const bool posture =
                QAUIStatusViewItem(item->data(qauirows::KindRole).toInt()) == QAUIStatusViewItem::dpc;
            QCOMPARE(item->data(qauirows::BadgeTextRole).toString(), posture ? inactive : off);
        }
        // The section asks for the height it had: the panel does not shrink.
        QCOMPARE(p.status()->contentHeight(), sectionHeight);

        QVERIFY(p.tray.sim().start());
        QVERIFY(p.tray.waitFor([&] { return p.tray.model().isDaemonReachable(); }));
        QVERIFY(p.tray.waitFor([&] { return p.tray.settled(); }));
    }
};

QTEST_MAIN(TestQuickAccessState)
#include "test_quickaccess_state_sim.moc"
