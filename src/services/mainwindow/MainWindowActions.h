#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/vpnapi/XQVPNConfig.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the main window may read from the daemon at the moment of a decision and what it may ask
// of it. The window keeps no copy: every read is fresh. Main thread.
class MainWindowActions
{
public:
    virtual ~MainWindowActions() = default;

    // --- reads -------------------------------------------------------------------------------
    virtual std::optional<ZQNetworkItem> currentNetwork() const = 0;
    virtual XQVPNConnectionState connectionState() const = 0;
    virtual bool enableAlwaysOn() const = 0;
    virtual bool isTrustedWiredNetwork() const = 0;
    virtual bool isForcedUpdateAvailable() const = 0;
    // The daemon's start of the running connection; none when it gave none.
    virtual std::optional<QDateTime> vpnConnectedDateTime() const = 0;
    virtual std::optional<QString> internalIPAddress() const = 0;
    virtual std::optional<QString> latestRegionName() const = 0;
    virtual std::optional<QString> recentUserName() const = 0;
    // The application's version and build, "4.8.0.1520".
    virtual QString appVersionText() const = 0;

    // --- application model flags -------------------------------------------------------------
    virtual bool autoReconnectInProgress() const = 0;
    virtual void setAutoReconnectInProgress(bool value) = 0;
    virtual void setVpnSettingsChangingDisabled(bool value) = 0;

    // --- requests ----------------------------------------------------------------------------
    virtual void manualConnect(const XQVPNConfig &config) = 0;
    // The same request with the daemon's receipt: answered(false) when the daemon did not take
    // it (no link, or no reply within the link's time-out). By default it counts as taken.
    virtual void manualConnectWithReceipt(const XQVPNConfig &config,
                                          std::function<void(bool answered)> answered)
    {
        manualConnect(config);
        if (answered)
            answered(true);
    }
    virtual void manualDisconnect() = 0;
    // The same request with the daemon's receipt.
    enum class Receipt { taken, refused, unanswered };
    virtual void manualDisconnectWithReceipt(std::function<void(Receipt)> receipt)
    {
        manualDisconnect();
        if (receipt)
            receipt(Receipt::taken);
    }
    // A switch to this location (the locations list uses it whether or not a connection exists).
    // Does nothing by default, for doubles that never switch.
    virtual void connectToAnotherLocation(const XQVPNConfig &config) { Q_UNUSED(config); }
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
    // Asks for the public address; handler gets this answer and every later one (the address or
    // the failure text), on the main thread, until the next request replaces it.
    virtual void refreshPublicIp(std::function<void(const QString &)> handler) = 0;
};
