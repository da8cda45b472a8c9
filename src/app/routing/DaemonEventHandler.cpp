/*
 * Turns daemon and connectivity events into notifications, analytics, a sign-out and window
 * updates. Events can arrive on the link's thread, so work on windows and the router goes through
 * onMain(), or through after() when it has to wait, and both drop the work if this handler is gone
 * by then. Texts are looked up directly in the event and handed on as finished strings. link, text
 * and notify are used without a check and must be set; the other callbacks may be empty.
 */
#include "app/routing/DaemonEventHandler.h"

#include "app/routing/AppRouter.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/SDPStateReasonCodeType.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"
#include "states/MainThreadQueue.h"
#include "ui/router/AppNavigatorUIProtocol.h"

using namespace std::chrono_literals;

namespace {
constexpr int kInsecureWiFiTitleKey = 53;
constexpr int kInsecureWiFiDescriptionKey = 54;
constexpr int kLocationRevokedTitlePrefixKey = 143;
constexpr int kLocationRevokedMessageKey = 174;
// onSessionTimeout() sends no analytics for this reason; the sign-out runs all the same.
constexpr qint64 kSSOReauthHandOffReason = -3;
} // namespace

DaemonEventHandler::DaemonEventHandler(Environment environment) : m_env(std::move(environment)) {}

// Hands the work to the configured queue, or to postToMainThread() without one. The life check
// sits inside the queued function, because the handler may be destroyed between queueing and
// running.
void DaemonEventHandler::onMain(std::function<void()> work) const
{
    // A step that comes due after the handler is gone does nothing.
    auto guarded = [alive = std::weak_ptr<const bool>(m_alive), work = std::move(work)] {
        if (!alive.expired())
            work();
    };
    if (m_env.mainQueue)
        m_env.mainQueue(std::move(guarded));
    else
        postToMainThread(std::move(guarded));
}

void DaemonEventHandler::after(std::chrono::milliseconds delay, std::function<void()> work) const
{
    // Scheduled from the main thread, since the main scheduler's timers live there.
    Scheduler *scheduler = m_env.scheduler;
    // Two hops, each with its own life check: onMain() guards the scheduling, the inner check
    // guards the moment the step is due. The delay counts from when the main thread reaches the
    // first hop, not from the event.
    onMain([scheduler, delay, alive = std::weak_ptr<const bool>(m_alive), work = std::move(work)] {
        (scheduler ? *scheduler : Scheduler::main()).scheduleAfter(delay, [alive, work] {
            if (!alive.expired())
                work();
        });
    });
}

appnav::AppNavigatorUIProtocol *DaemonEventHandler::navigator() const
{
    return m_env.navigator ? m_env.navigator() : nullptr;
}

void DaemonEventHandler::onConnectionReachable()
{
    logweave::uiLogger().info(QStringLiteral("onConnectionReachable.."));
}

void DaemonEventHandler::onConnectionUnReachable()
{
    logweave::uiLogger().info(QStringLiteral("onConnectionUnReachable.."));
}

void DaemonEventHandler::onVPNLatencyMeasurementResultReceived(const QString &result, qint64)
{
    logweave::uiLogger().info(QStringLiteral("AppDelegate -- onVPNLatencyMeasurementResultReceived: ") +
                              result);
}

// Notifies only when Wi-Fi security is on, nobody is logged in and the caller did not ask to skip;
// the first condition that fails ends the call.
void DaemonEventHandler::onUnsecuredNetworkConnected(bool skipNotification)
{
    auto &log = logweave::uiLogger();
    log.info(QStringLiteral("onUnsecuredNetworkConnected"));
    if (!m_env.link->isWiFiSecurityEnabled()) {
        log.info(
            QStringLiteral("onUnsecuredNetworkConnected: Wifi security not activated -> skip notification"));
        return;
    }
    if (m_env.link->isLoggedIn()) {
        log.info(QStringLiteral("onUnsecuredNetworkConnected: User is Logged in -> skip notification"));
        return;
    }
    log.info(QStringLiteral("onUnsecuredNetworkConnected: should skip notification: ") +
             boolText(skipNotification));
    if (skipNotification)
        return;
    const QString title = m_env.text(kInsecureWiFiTitleKey);
    QString description = m_env.text(kInsecureWiFiDescriptionKey);
    // QString::arg() warns when there is no place marker to fill, so it is called only for a text
    // that contains %1.
    description = description.contains(QLatin1String("%1"))
                      ? description.arg(GlobalConstants::appProductName())
                      : description;
    m_env.notify(title, description, QAUINotificationCategory::doSignin);
}

void DaemonEventHandler::onApplicationDataLoaded(const ZQNetworksModel &)
{
    // The life check in onMain() covers this handler, not the router, so the router must live at
    // least as long as the handler.
    AppRouter *router = m_env.router;
    onMain([router] {
        if (router)
            router->onApplicationDataUpdated();
    });
}

void DaemonEventHandler::onApplicationConfigLoaded(const TLVNConfig &)
{
    after(1500ms, [this] {
        logweave::uiLogger().debug(QStringLiteral("Global Config updated"));
        auto *nav = navigator();
        // Without a window router the silent update is not started either.
        if (!nav) {
            logweave::uiLogger().warning(QStringLiteral("self is unavailable"));
            return;
        }
        // Comes before the isSilentUpdateAvailable() check, so the general update checks below run
        // only if no silent update is available after this call and the general window is current.
        if (m_env.router)
            m_env.router->startSilentUpdate();
        if (nav->isGeneralWindowCurrent() && !m_env.link->isSilentUpdateAvailable()) {
            logweave::uiLogger().info(QStringLiteral("APPLICATION CONFIG LOADED"));
            if (RouterServices *services = m_env.services ? m_env.services() : nullptr) {
                services->checkForNewVersion();
                services->checkAndApplyForcedUpdateIfNeeded();
            }
        }
    });
}

void DaemonEventHandler::onSessionTimeout(qint64 reason)
{
    // For the hand-off reason -3 only the two analytics events are left out. Another reason, say
    // 7, is sent as the error type "7" with its description. The adapter call and the sign-out
    // below run in both cases.
    if (reason != kSSOReauthHandOffReason) {
        const AnalyticsParameters parameters{
            {AnalyticsParameter::errorType, QString::number(reason)},
            {AnalyticsParameter::errorMessage, sdpStateReasonDescription(int(reason))},
        };
        m_env.link->sendAnalytics(
            AnalyticsEvent(0, 15, std::nullopt, AnalyticsTrigger::system(), parameters));
        m_env.link->sendAnalytics(
            AnalyticsEvent(0, 12, std::nullopt, AnalyticsTrigger::system(), parameters));
    }
    // Runs on the calling thread, before the sign-out is queued.
    if (m_env.stateAdapterSessionTimeout)
        m_env.stateAdapterSessionTimeout(reason);
    // The sign-out drives the window router, so it runs on the main thread.
    auto authService = m_env.authService;
    onMain([authService] {
        if (RouterAuthService *auth = authService ? authService() : nullptr)
            auth->performLogout(UILogoutReason::userInitiated);
    });
}

void DaemonEventHandler::onNetworkPermissionsRevoked(const std::optional<QString> &networkName)
{
    // With a name, say Paris, the title is the prefix text, a space and "Paris."; without one it
    // is the product name and a full stop. It is built here because networkName is a reference
    // that may not outlive the one-second delay.
    const QString title =
        networkName ? QString(m_env.text(kLocationRevokedTitlePrefixKey) + u' ' + *networkName + u'.')
                    : QString(GlobalConstants::appProductName() + u'.');
    const QString description = m_env.text(kLocationRevokedMessageKey);
    after(1000ms, [this, title, description] {
        if (auto *nav = navigator())
            nav->mainSubController()->showErrorView(title, description);
    });
}

void DaemonEventHandler::handleDaemonConnectionRetrying()
{
    logweave::uiLogger().warning(
        QStringLiteral("Daemon connection retrying - showing 'Starting agent service...' message"));
    onMain([this] {
        if (auto *nav = navigator())
            nav->mainSubController()->showDaemonConnectingMessage();
    });
}

void DaemonEventHandler::handleDaemonConnectionFailed()
{
    logweave::uiLogger().error(
        QStringLiteral("Daemon connection failed after all retries - showing failure message"));
    onMain([this] {
        if (auto *nav = navigator())
            nav->mainSubController()->showDaemonConnectionFailedMessage();
    });
}

void DaemonEventHandler::handleDaemonConnectionSucceeded()
{
    logweave::uiLogger().debug(
        QStringLiteral("Daemon connection succeeded - hiding 'Starting agent service...' message"));
    onMain([this] {
        if (auto *nav = navigator())
            nav->mainSubController()->hideErrorView();
        // Runs even without a window router, so a waiting renewal does not depend on there being a
        // view to clear.
        if (m_env.resumeReLoginIfPending)
            m_env.resumeReLoginIfPending();
    });
}
