#pragma once

#include "services/idlesignoutservice/IdleSignoutServiceProtocol.h"
#include "services/idlesignoutservice/LogoutServiceProtocol.h"

#include <functional>
#include <memory>
#include <optional>

struct AnalyticsEvent;
class IdleManagerProtocol;

// Signs the user out after the organisation's idle time while monitoring runs. Main thread only.
class IdleSignoutService : public IdleSignoutServiceProtocol,
                           public std::enable_shared_from_this<IdleSignoutService>
{
public:
    using AnalyticsSender = std::function<void(const AnalyticsEvent &)>;
    // The policy the daemon holds now; none when it is not known (no daemon yet).
    using CurrentConfigProvider = std::function<std::optional<IdleSignoutConfig>()>;

    // logoutService signs the user out (the composition gives one over the authentication UI
    // service; it must not be null). Without an idle manager a desktop one is built; analytics go
    // to the daemon unless a sender is given; the policy is read from the daemon's settings unless
    // a provider is given.
    static std::shared_ptr<IdleSignoutService> create(std::shared_ptr<IdleManagerProtocol> idleManager,
                                                      std::shared_ptr<LogoutServiceProtocol> logoutService,
                                                      AnalyticsSender analytics = {},
                                                      CurrentConfigProvider currentConfig = {});
    ~IdleSignoutService() override;

    bool isEnabled() const override { return m_isEnabled; }
    const std::optional<IdleSignoutConfig> &currentConfig() const { return m_currentConfig; }
    IdleManagerProtocol *idleManager() const { return m_idleManager.get(); }

    void start() override;
    void stop() override;
    void handleIdleTimeout();
    void handleConfigurationChange(const IdleSignoutConfig &config) override;

private:
    IdleSignoutService(std::shared_ptr<LogoutServiceProtocol> logoutService, AnalyticsSender analytics,
                       CurrentConfigProvider currentConfig);
    void setupIdleManager(std::shared_ptr<IdleManagerProtocol> idleManager);

    std::shared_ptr<IdleManagerProtocol> m_idleManager;
    std::shared_ptr<LogoutServiceProtocol> m_logoutService;
    AnalyticsSender m_analytics;
    CurrentConfigProvider m_currentConfigProvider;
    bool m_isEnabled = false;
    std::optional<IdleSignoutConfig> m_currentConfig;
};
