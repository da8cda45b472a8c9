#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "platform/vpnapi/XQVPNProtocol.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the settings page may read from the daemon at the moment it draws and what it may ask of
// it. Reads are fresh every time; completions run once, on the main thread.
class SettingsActions
{
public:
    using Completion = std::function<void(std::optional<ZQError>)>;

    virtual ~SettingsActions() = default;

    // --- reads -------------------------------------------------------------------------------
    // The applied settings and the pending ones (what the next connection uses); null until the
    // daemon reported them.
    virtual std::shared_ptr<const ZQSettings> settings() const = 0;
    virtual std::shared_ptr<const ZQSettings> unappliedSettings() const = 0;
    virtual XQVPNConnectionState connectionState() const = 0;
    // Always-On and the kill switch in force on the daemon.
    virtual bool enableAlwaysOn() const = 0;
    virtual bool enableKillSwitch() const = 0;
    // The application model's lock on VPN settings (while a connection is being changed).
    virtual bool vpnSettingsChangingDisabled() const = 0;
    // The daemon's protocol number in use, whether the network limits the protocols (none when
    // the daemon did not say), and whether a connection is up.
    virtual XQVPNProtocol currentVPNProtocol() const = 0;
    virtual std::optional<bool> isLimitedNetwork() const = 0;
    virtual bool isConnectedToVPN() const = 0;
    // Whether the daemon collects its extensive logs now.
    virtual bool isExtensiveLogsCollectionEnabled() const = 0;

    // --- requests ----------------------------------------------------------------------------
    virtual void setNetworkSetting(ZQSettingsNetworkItem item, bool isOn, Completion completion) = 0;
    // Replaces the whole trusted Wi-Fi list.
    virtual void updateTrustedNetworks(const QList<ZQWiFiNetwork> &networks, Completion completion) = 0;
    // The Wi-Fi network the computer is on, as the daemon sees it; none when it has none or
    // does not answer.
    virtual void currentWiFiSSID(std::function<void(std::optional<QString>)> completion) = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
    // Switches the tunnel protocol (the daemon's number 1, 2 or 6).
    virtual void changeVPNProtocol(XQVPNProtocol protocol, Completion completion) = 0;
    virtual void setGeneralSetting(ZQSettingsGeneralItem item, bool isOn, Completion completion) = 0;
    // completion(true) when the daemon took the change; false when it refused or did not answer.
    virtual void setExtensiveLogsCollectionEnabled(bool enabled, std::function<void(bool)> completion) = 0;
    // Tells the daemon the interface language (its two-letter code).
    virtual void setupLocale(const QString &code) = 0;
    // Whether the daemon offers a newer version than this one; when it does, the update-available
    // notice is shown as well.
    virtual bool checkForNewVersion() = 0;
};
