/*
 * Replaces the daemon and the router behind the main window with objects a test controls. The test
 * sets public fields, the getters return them unchanged, and requests are kept in lists, counters
 * or stored callbacks for the test to look at. A request has no effect of its own: manualConnect()
 * is recorded but leaves the state field as it was, so a test that needs the new state sets it
 * itself.
 */
#pragma once

#include "services/mainwindow/MainWindowActions.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QList>
#include <QStringList>

// The daemon as the main window reads it, set by the test; requests are recorded.
class FakeMainWindowActions : public MainWindowActions
{
public:
    std::optional<ZQNetworkItem> network;
    XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    bool alwaysOn = false;
    bool trustedWired = false;
    bool forcedUpdate = false;
    std::optional<QDateTime> connectedAt;
    std::optional<QString> internalIp;
    std::optional<QString> region;
    std::optional<QString> userName;
    bool autoReconnect = false;
    bool settingsChangingDisabled = false;

    QList<XQVPNConfig> connects;
    int disconnects = 0;
    QList<AnalyticsEvent> events;
    // The handlers are kept uncalled; a test finishes a refresh by calling one with an address.
    QList<std::function<void(const QString &)>> ipHandlers;
    // Names of the requests in the order they came, across kinds, which the separate lists cannot
    // show. The two setters below add nothing here.
    QStringList calls;

    std::optional<ZQNetworkItem> currentNetwork() const override { return network; }
    XQVPNConnectionState connectionState() const override { return state; }
    bool enableAlwaysOn() const override { return alwaysOn; }
    bool isTrustedWiredNetwork() const override { return trustedWired; }
    bool isForcedUpdateAvailable() const override { return forcedUpdate; }
    std::optional<QDateTime> vpnConnectedDateTime() const override { return connectedAt; }
    std::optional<QString> internalIPAddress() const override { return internalIp; }
    std::optional<QString> latestRegionName() const override { return region; }
    std::optional<QString> recentUserName() const override { return userName; }
    QString appVersionText() const override { return QStringLiteral("4.8.0.1520"); }
    bool autoReconnectInProgress() const override { return autoReconnect; }
    // Writes the field that the getter reads, so a test can check what the window has set.
    void setAutoReconnectInProgress(bool value) override { autoReconnect = value; }
    void setVpnSettingsChangingDisabled(bool value) override { settingsChangingDisabled = value; }
    void manualConnect(const XQVPNConfig &config) override
    {
        connects << config;
        calls << QStringLiteral("manualConnect");
    }
    void manualDisconnect() override
    {
        ++disconnects;
        calls << QStringLiteral("manualDisconnect");
    }
    void sendAnalytics(const AnalyticsEvent &event) override
    {
        events << event;
        calls << QStringLiteral("analytics %1").arg(event.type);
    }
    void refreshPublicIp(std::function<void(const QString &)> handler) override
    {
        ipHandlers << std::move(handler);
        calls << QStringLiteral("refreshPublicIp");
    }
};

// The router as the main window asks it; the trusted-network answer is kept for the test.
class FakeMainWindowRouting : public MainWindowRouting
{
public:
    QList<appnav::ModalViewControllerType> modals;
    QList<appnav::MainWindowTabs::MenuBar> selectedTabs;
    // Holds only the latest request, and is empty until one is made; calling an empty
    // std::function throws.
    std::function<void(bool)> pendingConfirmation;
    int settingsOpened = 0;
    // Keyed by the tab's integer value. The pointers are not owned here, and a tab without an
    // entry gives nullptr.
    QHash<int, appnav::ContentController *> controllers;

    void openModalWindow(appnav::ModalViewControllerType type) override { modals << type; }
    void confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond) override
    {
        pendingConfirmation = std::move(respond);
    }
    void selectMainWindowTab(const appnav::MainWindowTabs::MenuBar &tab) override { selectedTabs << tab; }
    void openSettingsController() override { ++settingsOpened; }
    appnav::ContentController *tabController(appnav::MainWindowTabs::TopTab tab) override
    {
        return controllers.value(int(tab), nullptr);
    }
};

// The item and its configuration share the id "fra". With withConfig false, vpnConfig stays empty,
// giving a location without a VPN configuration.
inline ZQNetworkItem frankfurt(bool withConfig = true)
{
    ZQNetworkItem item;
    item.id = QStringLiteral("fra");
    item.name = QStringLiteral("Frankfurt");
    item.displayName = QStringLiteral("Frankfurt, Germany");
    if (withConfig) {
        XQVPNConfig config;
        config.identifier = QStringLiteral("fra");
        config.gatewayLocation = QStringLiteral("Europe");
        config.hostname = QStringLiteral("fra.gw.example");
        item.vpnConfig = config;
    }
    return item;
}
