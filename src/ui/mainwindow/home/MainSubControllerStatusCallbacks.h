#pragma once

#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"

#include <QPointer>

#include <functional>

class MainSubController;

// The home tab's answers to the daemon link's VPN-status and connectivity callbacks. Each
// callback moves to the main thread first and then reaches the controller, which reads the link
// afresh; once the controller is gone a late callback touches nothing.
class MainSubControllerStatusCallbacks : public ZQVPNConnectionStatusUpdatesDelegate,
                                         public XQConnectivityDelegate
{
public:
    using MainQueue = std::function<void(std::function<void()>)>;

    // mainQueue: postToMainThread when empty.
    explicit MainSubControllerStatusCallbacks(MainSubController *controller, MainQueue mainQueue = {});

    // ZQVPNConnectionStatusUpdatesDelegate
    void onConnectedToVPN() override;
    void onConnectingToVPN(bool intentional) override;
    void onDisconnectedFromVPN(bool intentional, bool triggeredByUser) override;
    void onReConnectingToVPN() override;
    void onErrorConnectingToVPN(const XQVPNConnectionError &error) override;
    void onConnectionTimeUpdated(double) override {}
    void onRegionNameAvailable(const QString &) override {}
    void connectionToVPNInterrupted(const std::optional<ZQError> &error) override;
    void onTrustedWiredNetworkStatusUpdated() override;
    void onAlwaysOnStatusChanged(bool status) override;
    void onVPNModuleLoaded() override;
    void onReEstablishRequested() override;
    void onConnectToAnotherLocationPrepared(const XQVPNConfig &config) override;
    void onVPNAutoStartRequested() override;
    void onConnectedToVPNFlagChanged() override {}
    bool respondsTo(ZQVPNConnectionStatusUpdatesDelegate::Callback callback) const override;

    // XQConnectivityDelegate
    void onConnectionReachable() override;
    void onConnectionUnReachable() override;
    void onReConnectRequested() override;
    void onInternalIpChanged(const std::optional<QString> &address) override;
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol) override;
    void onUnsecuredNetworkConnected(bool skipNotification) override;
    void onSecuredNetworkConnected() override;
    void onWiFiSecurityDeactivated() override {}
    bool respondsTo(XQConnectivityDelegate::Callback callback) const override;

private:
    void onMain(std::function<void(MainSubController &)> work) const;

    QPointer<MainSubController> m_controller;
    MainQueue m_mainQueue;
};
