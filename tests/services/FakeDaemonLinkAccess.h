/*
 * Stands in for the daemon link, the application router and the main-thread queue, so that tests
 * can drive the application model without a daemon. The fake link answers reads from fields the
 * test sets and appends protocol, analytics, reset and automatic-network requests to lists in call
 * order. The router only counts calls. The queue holds callbacks until drain() runs them, which
 * lets a test look at the state before and after a main-thread hop.
 */
#pragma once

#include "models/applicationmodel/DaemonLinkAccess.h"
#include "services/servicelayer/ServiceLayerRouting.h"

#include <QList>

#include <deque>

// A daemon link whose state the test sets and whose requests it records.
class FakeDaemonLinkAccess : public DaemonLinkAccess
{
public:
    bool forcedUpdateAvailable = false;
    // settings() and unappliedSettings() both hand out this one object, so a write through either
    // shows in the other. Resetting the pointer makes both return null.
    std::shared_ptr<ZQSettings> currentSettings = std::make_shared<ZQSettings>();
    ZQAppConfig config;
    QList<XQVPNProtocol> protocolRequests;
    QList<AnalyticsEvent> analytics;
    QList<bool> useAutomaticNetworkWrites;
    struct ResetRequest
    {
        QVariantMap appProcessInfo;
        bool quitDaemon = false;
        // Kept uncalled, so the test chooses when the answer arrives, even after the requester is
        // gone.
        std::function<void(ServiceTerminationValidationResult)> completion;
    };
    QList<ResetRequest> resetRequests;
    // Weak, so that storing a delegate here does not prolong its life.
    std::weak_ptr<ZQSettingsDelegate> settingsDelegate;
    std::weak_ptr<ZQPublicIpInfoServiceDelegate> publicIpInfoDelegate;
    int publicIpRefreshes = 0;

    bool isForcedUpdateAvailable() const override { return forcedUpdateAvailable; }
    std::shared_ptr<ZQSettings> settings() const override { return currentSettings; }
    std::shared_ptr<ZQSettings> unappliedSettings() const override { return currentSettings; }
    std::shared_ptr<ZQNetworksModel> networks() const override { return nullptr; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return m_currentNetwork; }
    void setCurrentNetwork(const std::optional<ZQNetworkItem> &network) override
    {
        m_currentNetwork = network;
    }
    std::optional<ZQNetworkItem> currentAutomaticNetwork() const override { return std::nullopt; }
    void setUseAutomaticNetwork(bool value) override { useAutomaticNetworkWrites << value; }
    ZQAppConfig appConfig() const override { return config; }
    bool enableAlwaysON() const override { return false; }
    bool isConnectedToVPN() const override { return false; }
    void changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion) override
    {
        protocolRequests << protocol;
        // Runs before the call returns, unlike the completion of resetAgent(). An empty function
        // is skipped because calling it would throw.
        if (completion)
            completion();
    }
    void sendAnalytics(const AnalyticsEvent &event) override { analytics << event; }
    void resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                    std::function<void(ServiceTerminationValidationResult)> completion) override
    {
        resetRequests << ResetRequest{appProcessInfo, quitDaemon, std::move(completion)};
    }
    void setSettingsDelegate(const std::shared_ptr<ZQSettingsDelegate> &delegate) override
    {
        settingsDelegate = delegate;
    }
    void setPublicIpInfoDelegate(const std::shared_ptr<ZQPublicIpInfoServiceDelegate> &delegate) override
    {
        publicIpInfoDelegate = delegate;
    }
    void refreshPublicIpInfo() override { ++publicIpRefreshes; }

private:
    std::optional<ZQNetworkItem> m_currentNetwork;
};

// Records what the service layer and the model ask of the application delegate.
class RecordingRouter : public ServiceLayerRouting
{
public:
    int enableForceUpdate = 0;
    int disableForceUpdate = 0;
    int updateNotices = 0;
    int logouts = 0;
    int quits = 0;

    void enableForceUpdateUI() override { ++enableForceUpdate; }
    void disableForceUpdateUI() override { ++disableForceUpdate; }
    void showUpdateAvailableNotification() override { ++updateNotices; }
    void performUserInitiatedLogout() override { ++logouts; }
    void quitForced() override { ++quits; }
};

// Main-thread hops the test runs when it chooses.
class ManualMainQueue
{
public:
    std::function<void(std::function<void()>)> dispatcher()
    {
        // Holds a bare pointer to this queue, so the queue must outlive every copy of the
        // function.
        return [this](std::function<void()> callback) { m_pending.push_back(std::move(callback)); };
    }
    int pending() const { return int(m_pending.size()); }
    void drain()
    {
        while (!m_pending.empty()) {
            // Taken out of the queue before it runs, so a callback may queue another: the loop
            // then runs that one in the same drain, after those already waiting.
            auto callback = std::move(m_pending.front());
            m_pending.pop_front();
            callback();
        }
    }

private:
    std::deque<std::function<void()>> m_pending;
};
