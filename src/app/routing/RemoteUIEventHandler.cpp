/*
 * Turns events about security, the network and settings into notifications and calls on the
 * sign-in service, the composer and the window router. Conditions are checked and texts looked up
 * on the calling thread; finished strings then go to notify through onMain(). Unlike in
 * DaemonEventHandler, queued work has no life check here, so the lambdas must capture copies and
 * not this. link, text and notify have to be set; the other callbacks may be empty.
 */
#include "app/routing/RemoteUIEventHandler.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/TextExtensions.h"
#include "services/notifications/SecurityEngineUIComposer.h"
#include "states/MainThreadQueue.h"
#include "ui/router/AppNavigatorUIProtocol.h"

namespace {
constexpr int kMalwareTitleKey = 68;
constexpr int kMalwareMessageKey = 69;
constexpr int kScanningTitleKey = 70;
constexpr int kScanningMessageKey = 71;
constexpr int kLimitedNetworkSuccessTitleKey = 180;
constexpr int kLimitedNetworkSuccessMessageKey = 181;
constexpr int kLimitedNetworkFailedTitleKey = 182;
constexpr int kLimitedNetworkFailedMessageKey = 183;
constexpr int kUnstableTitleKey = 459;
constexpr int kUnstableBodyKey = 460;
} // namespace

RemoteUIEventHandler::RemoteUIEventHandler(Environment environment) : m_env(std::move(environment)) {}

void RemoteUIEventHandler::onMain(std::function<void()> work) const
{
    if (m_env.mainQueue)
        m_env.mainQueue(std::move(work));
    else
        postToMainThread(std::move(work));
}

void RemoteUIEventHandler::notifyOnMain(int titleKey, int descriptionKey,
                                        QAUINotificationCategory category) const
{
    const QString title = m_env.text(titleKey);
    const QString description = m_env.text(descriptionKey);
    // A copy, since the queued function may run after this handler is destroyed.
    auto notify = m_env.notify;
    onMain([notify, title, description, category] { notify(title, description, category); });
}

void RemoteUIEventHandler::onSecurityEngineStateChanged()
{
    // Runs on the calling thread; with no sign-in service the change is dropped.
    if (RouterAuthService *auth = m_env.authService ? m_env.authService() : nullptr)
        auth->onSWGStatusChanged();
}

void RemoteUIEventHandler::onSiaCertificateStatusChanged()
{
    // A certificate change needs the same refresh of the sign-in service as a change of engine
    // state.
    onSecurityEngineStateChanged();
}

void RemoteUIEventHandler::onMalwareBlocked(const QString &name, const QString &inFile)
{
    if (!m_env.link->showsSecurityNotifications()) {
        logweave::uiLogger().info(QStringLiteral(
            "Not showing Malware Blocked notification because showIASecurityNotifications is false"));
        return;
    }
    // A text such as "Blocked <name>" with the name Abc becomes "Blocked Abc"; a text without the
    // marker stays as it is.
    const QString title = m_env.text(kMalwareTitleKey).replace(QStringLiteral("<name>"), name);
    // Without a file the marker would have nothing to stand for, so the description is left empty.
    const QString description =
        inFile.isEmpty() ? QString()
                         : m_env.text(kMalwareMessageKey).replace(QStringLiteral("<filename>"), inFile);
    auto notify = m_env.notify;
    onMain([notify, title, description] {
        notify(title, description, QAUINotificationCategory::malwareProtection);
    });
}

// Works like onMalwareBlocked(), except that the title is fixed and the file appears only in the
// description.
void RemoteUIEventHandler::onContinuousScanning(const QString &file)
{
    if (!m_env.link->showsSecurityNotifications()) {
        logweave::uiLogger().info(QStringLiteral(
            "Not showing Malware scanning notification because showIASecurityNotifications is false"));
        return;
    }
    const QString title = m_env.text(kScanningTitleKey);
    const QString description =
        file.isEmpty() ? QString()
                       : m_env.text(kScanningMessageKey).replace(QStringLiteral("<filename>"), file);
    auto notify = m_env.notify;
    onMain([notify, title, description] {
        notify(title, description, QAUINotificationCategory::malwareProtection);
    });
}

void RemoteUIEventHandler::requestedProxyStateChange(qint64, std::function<void()> completion)
{
    // Answers at once on the calling thread, so the caller is not left waiting.
    if (completion)
        completion();
}

void RemoteUIEventHandler::onSecurityEngineUIEvent(const QString &data)
{
    auto &log = logweave::uiLogger();
    if (!m_env.link->showsSecurityNotifications()) {
        log.info(
            QStringLiteral("Ignore Security Engine UI Event because showIASecurityNotifications is false"));
        return;
    }
    // The hash stands in for the data in the log, so the two messages about one event can be
    // matched without writing the data itself.
    const QString digest = oqutilities::SHA256(data);
    log.info(QStringLiteral("composing UI from Security Engine UI Event[sha256]: ") + digest);
    if (!m_env.composer)
        return;
    // A result that is set means the event could not be composed. The composer is called on the
    // calling thread, not through onMain().
    if (const auto error = m_env.composer->handleUIEvent(data)) {
        log.error(QStringLiteral("failed to compose UI from Security Engine UI Event[sha256]: ") + digest +
                  QStringLiteral(", error: ") + error->description());
    }
}

void RemoteUIEventHandler::onTenantAwarenessStatusChanged(bool enabled)
{
    // The mode concerns the logged-out view, so a change is ignored while someone is logged in.
    // This is checked when the event arrives, not again when the queued step runs.
    if (m_env.link->isLoggedIn()) {
        logweave::uiLogger().info(QStringLiteral("ignore tenant awareness status change while logged in"));
        return;
    }
    auto navigator = m_env.navigator;
    onMain([navigator, enabled] {
        if (auto *nav = navigator ? navigator() : nullptr)
            nav->setLoggedOutControllerMode(enabled);
    });
}

void RemoteUIEventHandler::onLimitedNetworkVPNConnected()
{
    notifyOnMain(kLimitedNetworkSuccessTitleKey, kLimitedNetworkSuccessMessageKey,
                 QAUINotificationCategory::limitedNetwork);
}

void RemoteUIEventHandler::onLimitedNetworkVPNConnectionFailed()
{
    notifyOnMain(kLimitedNetworkFailedTitleKey, kLimitedNetworkFailedMessageKey,
                 QAUINotificationCategory::limitedNetwork);
}

void RemoteUIEventHandler::onUnstableNetworkDetected()
{
    notifyOnMain(kUnstableTitleKey, kUnstableBodyKey, QAUINotificationCategory::internetQuality);
}

void RemoteUIEventHandler::onLogLevelChanged(const QString &level)
{
    logweave::uiLogger().debug(QStringLiteral("Log level changed to '") +
                               (level.isEmpty() ? QStringLiteral("default (allow-all)") : level) + u'\'');
    // An empty level is passed on as nullopt, the case logged above as "default (allow-all)";
    // another level, say "error", goes on unchanged.
    if (m_env.setMinimumSeverity)
        m_env.setMinimumSeverity(level.isEmpty() ? std::nullopt : std::optional<QString>(level));
}

void RemoteUIEventHandler::updateLocale()
{
    // Notifications are handed over as finished strings, so earlier ones cannot follow a new
    // language; they are cleared instead.
    if (m_env.clearNotifications)
        m_env.clearNotifications();
}
