/*
 * Stands in for the daemon-backed settings actions in tests, with no daemon and no waiting.
 * Getters answer from public fields that the test sets. Requests are appended to public lists in
 * call order, together with any completion, and nothing runs a completion until the test does. A
 * request leaves the fields behind the getters as they were, so a test that wants the new value
 * visible sets it itself, or calls acceptTrustedUpdate for a trusted list.
 */
#pragma once

#include "services/settings/SettingsActions.h"

#include <QList>
#include <QStringList>

// Settings actions with the daemon's values set by the test; requests are recorded and their
// completions kept for the test to run.
class FakeSettingsActions : public SettingsActions
{
public:
    // The request methods fill these structs by position in braces, so the order of the fields
    // must match those calls.
    struct NetworkChange
    {
        ZQSettingsNetworkItem item;
        bool isOn;
        Completion completion;
    };
    struct GeneralChange
    {
        ZQSettingsGeneralItem item;
        bool isOn;
        Completion completion;
    };
    struct TrustedUpdate
    {
        QList<ZQWiFiNetwork> networks;
        Completion completion;
    };

    // Two separate objects, so a test can make the applied and the unapplied settings differ. Both
    // exist from the start, so the getters return non-null unless a test resets them.
    std::shared_ptr<ZQSettings> applied = std::make_shared<ZQSettings>();
    std::shared_ptr<ZQSettings> pending = std::make_shared<ZQSettings>();
    XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    bool alwaysOnInForce = false;
    bool killSwitchInForce = false;
    bool changingDisabled = false;
    XQVPNProtocol protocolInUse = XQVPNProtocol::automatic;
    // Empty until a test sets it, which callers can tell apart from a plain false.
    std::optional<bool> limitedNetwork;
    // Not derived from state: a test that changes one must set the other too if both matter.
    bool connected = false;
    bool extensiveLogsEnabled = false;
    bool newerVersion = false;

    QList<NetworkChange> networkChanges;
    QList<TrustedUpdate> trustedUpdates;
    QList<std::function<void(std::optional<QString>)>> ssidRequests;
    QList<AnalyticsEvent> analytics;
    QList<std::pair<XQVPNProtocol, Completion>> protocolChanges;
    QList<GeneralChange> generalChanges;
    QList<std::pair<bool, std::function<void(bool)>>> extensiveLogsChanges;
    QStringList locales;
    int versionChecks = 0;

    // Shares the object instead of copying it, so a later edit through applied shows in pointers
    // handed out before.
    std::shared_ptr<const ZQSettings> settings() const override { return applied; }
    std::shared_ptr<const ZQSettings> unappliedSettings() const override { return pending; }
    XQVPNConnectionState connectionState() const override { return state; }
    bool enableAlwaysOn() const override { return alwaysOnInForce; }
    bool enableKillSwitch() const override { return killSwitchInForce; }
    bool vpnSettingsChangingDisabled() const override { return changingDisabled; }
    XQVPNProtocol currentVPNProtocol() const override { return protocolInUse; }
    std::optional<bool> isLimitedNetwork() const override { return limitedNetwork; }
    bool isConnectedToVPN() const override { return connected; }
    bool isExtensiveLogsCollectionEnabled() const override { return extensiveLogsEnabled; }

    void setNetworkSetting(ZQSettingsNetworkItem item, bool isOn, Completion completion) override
    {
        networkChanges.append({item, isOn, std::move(completion)});
    }
    void updateTrustedNetworks(const QList<ZQWiFiNetwork> &networks, Completion completion) override
    {
        trustedUpdates.append({networks, std::move(completion)});
    }
    void currentWiFiSSID(std::function<void(std::optional<QString>)> completion) override
    {
        ssidRequests.append(std::move(completion));
    }
    void sendAnalytics(const AnalyticsEvent &event) override { analytics.append(event); }
    void changeVPNProtocol(XQVPNProtocol protocol, Completion completion) override
    {
        protocolChanges.append({protocol, std::move(completion)});
    }
    void setGeneralSetting(ZQSettingsGeneralItem item, bool isOn, Completion completion) override
    {
        generalChanges.append({item, isOn, std::move(completion)});
    }
    void setExtensiveLogsCollectionEnabled(bool enabled, std::function<void(bool)> completion) override
    {
        // isExtensiveLogsCollectionEnabled keeps its old answer even after this completion runs,
        // unless the test changes extensiveLogsEnabled.
        extensiveLogsChanges.append({enabled, std::move(completion)});
    }
    void setupLocale(const QString &code) override { locales.append(code); }
    bool checkForNewVersion() override
    {
        ++versionChecks;
        return newerVersion;
    }

    // The daemon takes a trusted list: applied and pending get it, then the completion runs.
    void acceptTrustedUpdate(int index)
    {
        // The index counts from 0 in call order and must name a recorded request. The entry stays
        // in the list afterwards, so later indexes do not shift.
        applied->trustedWifiList.networks = trustedUpdates.at(index).networks;
        pending->trustedWifiList.networks = trustedUpdates.at(index).networks;
        // Runs last, so a completion that reads the settings back already finds the new list.
        trustedUpdates[index].completion(std::nullopt);
    }
    QList<int> analyticsTypes() const
    {
        // Keeps sending order and repeats: events of types 2, 5, 2 give 2, 5, 2.
        QList<int> types;
        for (const AnalyticsEvent &event : analytics)
            types.append(event.type);
        return types;
    }
};
