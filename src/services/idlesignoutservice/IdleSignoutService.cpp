/*
 * Turns an idle signal into a sign-out, under a policy that normally comes from the daemon. A
 * policy enters through handleConfigurationChange(), or is fetched by start() while none is
 * stored; a usable one is stored and passed to the idle manager, and monitoring starts or stops
 * when the enabled flag flips. When the manager reports idle, handleIdleTimeout() sends the
 * analytics event, signs out and stops monitoring. start() reads m_currentConfig and m_isEnabled,
 * so both are set before it is called. Instances come from create(), since the idle callback needs
 * a shared owner.
 */
#include "services/idlesignoutservice/IdleSignoutService.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/logging/Logger.h"
#include "services/updateservice/EventMonitor.h"
#include "services/updateservice/IdleManager.h"
#include "shared/StringExtensions.h"

#include <cmath>

namespace {

// 900 -> "900.0", 0.5 -> "0.5".
QString secondsText(double value)
{
    // Whole values below 1e15 get one decimal; the rest use 17 significant digits, enough to tell
    // any two doubles apart.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 17);
}

} // namespace

std::shared_ptr<IdleSignoutService>
IdleSignoutService::create(std::shared_ptr<IdleManagerProtocol> idleManager,
                           std::shared_ptr<LogoutServiceProtocol> logoutService, AnalyticsSender analytics,
                           CurrentConfigProvider currentConfig)
{
    Q_ASSERT(logoutService);
    std::shared_ptr<IdleSignoutService> service(
        new IdleSignoutService(std::move(logoutService), std::move(analytics), std::move(currentConfig)));
    // Runs once the shared_ptr exists: weak_from_this() inside the constructor would give an empty
    // pointer, and idle reports would be lost.
    service->setupIdleManager(std::move(idleManager));
    logweave::uiLogger().debug(QStringLiteral("Initialized with enabled=") + boolText(service->m_isEnabled));
    return service;
}

IdleSignoutService::IdleSignoutService(std::shared_ptr<LogoutServiceProtocol> logoutService,
                                       AnalyticsSender analytics, CurrentConfigProvider currentConfig)
    : m_logoutService(std::move(logoutService)), m_analytics(std::move(analytics)),
      m_currentConfigProvider(std::move(currentConfig))
{
    if (!m_analytics)
        m_analytics = [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); };
    if (!m_currentConfigProvider) {
        m_currentConfigProvider = []() -> std::optional<IdleSignoutConfig> {
            // Read at call time, so start() sees the settings held then, not those at
            // construction.
            const std::shared_ptr<ZQSettings> settings = KestrovaXPC::settings();
            if (!settings)
                return std::nullopt;
            return IdleSignoutConfig::fromMinutes(settings->signOutOnIdleConfig.signOutOnIdleEnabled,
                                                  settings->signOutOnIdleConfig.idleTimeoutMinutes);
        };
    }
}

IdleSignoutService::~IdleSignoutService()
{
    // The manager is shared and may outlive this service, so the callback is taken off it.
    if (m_idleManager)
        m_idleManager->setOnIdleStateChanged({});
    logweave::uiLogger().debug(QStringLiteral("Deinitialized"));
}

void IdleSignoutService::setupIdleManager(std::shared_ptr<IdleManagerProtocol> idleManager)
{
    if (!idleManager) {
        const EventTypes types{EventType::mouseKeyboard, EventType::systemSleep, EventType::systemWake,
                               EventType::screenLock, EventType::screenUnlock};
        idleManager = std::make_shared<IdleManager>(std::make_shared<EventMonitor>(types), 0.0);
    }
    m_idleManager = std::move(idleManager);
    // A strong pointer here would form a cycle, service to manager to callback to service, and
    // neither would be freed.
    std::weak_ptr<IdleSignoutService> weak = weak_from_this();
    m_idleManager->setOnIdleStateChanged([weak](bool isIdle) {
        if (!isIdle)
            return;
        if (auto self = weak.lock())
            self->handleIdleTimeout();
    });
}

void IdleSignoutService::start()
{
    // The daemon reports its settings at connection in its first state, not as an update: an
    // application that starts signed in must read the policy the daemon already holds.
    if (!m_currentConfig && m_currentConfigProvider) {
        // handleConfigurationChange() stores the policy and, if it is enabled, calls start()
        // again; m_currentConfig is set by then, so the nested call skips this block. A disabled
        // policy is stored too and falls through to the check below.
        if (const std::optional<IdleSignoutConfig> config = m_currentConfigProvider();
            config && config->hasUsableTimeout()) {
            handleConfigurationChange(*config);
            if (m_isEnabled)
                return; // handled (and started) by the configuration change
        }
    }
    if (!m_isEnabled || !m_currentConfig) {
        logweave::uiLogger().debug(QStringLiteral("Cannot start - not enabled or no config"));
        return;
    }
    if (!m_idleManager) {
        logweave::uiLogger().error(QStringLiteral("IdleManager not initialized - cannot start monitoring"));
        return;
    }
    if (m_idleManager->isMonitoring()) {
        logweave::uiLogger().debug(QStringLiteral("IdleManager already monitoring - no action needed"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Starting with timeout ") +
                              secondsText(m_currentConfig->idleTimeout) + QStringLiteral(" seconds"));
    m_idleManager->startMonitoring();
}

void IdleSignoutService::stop()
{
    if (m_idleManager && m_idleManager->isMonitoring()) {
        logweave::uiLogger().info(QStringLiteral("Stopping idle monitoring"));
        m_idleManager->stopMonitoring();
    } else {
        logweave::uiLogger().debug(QStringLiteral("stop ignored - not currently monitoring"));
    }
}

void IdleSignoutService::handleIdleTimeout()
{
    logweave::uiLogger().info(QStringLiteral("Idle timeout detected - performing logout"));
    const double minutes = m_currentConfig ? m_currentConfig->idleTimeout / 60.0 : 0.0;
    // Sent ahead of the sign-out; a timeout of 900 seconds is reported as 15 minutes.
    m_analytics(AnalyticsEvent::idleAutoLogout(minutes));
    // Keep the service alive through a sign-out that may release its owner.
    const auto keep = shared_from_this();
    if (m_logoutService)
        m_logoutService->performLogout();
    else
        logweave::uiLogger().error(QStringLiteral("No logout service - cannot sign out"));
    // The sign-out may already have stopped monitoring, in which case this only logs.
    stop();
}

void IdleSignoutService::handleConfigurationChange(const IdleSignoutConfig &config)
{
    logweave::uiLogger().debug(
        QStringLiteral("Handling configuration change: enabled=") + boolText(config.isEnabled) +
        QStringLiteral(", timeout=") + secondsText(config.idleTimeout) + QStringLiteral(" seconds (") +
        QString::asprintf("%.2f", config.idleTimeout / 60.0) + QStringLiteral(" minutes)"));
    // Out-of-range times (zero, negative, not a number, beyond 30 days) never reach the detector.
    if (!config.hasUsableTimeout()) {
        logweave::uiLogger().warning(QStringLiteral("Invalid configuration provided - discarding config"));
        // A policy stored earlier stays in force, and monitoring goes on as it was.
        return;
    }
    if (m_currentConfig && *m_currentConfig == config) {
        logweave::uiLogger().debug(QStringLiteral("Configuration unchanged - no action needed"));
        return;
    }
    const bool wasEnabled = m_isEnabled;
    m_currentConfig = config;
    m_isEnabled = config.isEnabled;
    // Comes before start(), so that monitoring begins with the new timeout. When only the time
    // changes, say from 900 to 600, this call is the sole step taken, as the flag comparison below
    // finds no difference.
    if (m_idleManager)
        m_idleManager->reconfigure(config.isEnabled, config.idleTimeout);
    if (wasEnabled != m_isEnabled) {
        if (m_isEnabled)
            start();
        else
            stop();
    }
}
