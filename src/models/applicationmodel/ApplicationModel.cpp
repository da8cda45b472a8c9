/*
 * Holds UI-wide state and answers questions about the daemon by asking the link each time, so two
 * reads in a row may give different results. Setting writes go into the object the link hands out,
 * while the two stored flags go through the defaults store. The longest path is the reset: a
 * request to the daemon, its answer on the link's thread, then a hop to the main thread where the
 * router quits the application.
 */
#include "models/applicationmodel/ApplicationModel.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/Logger.h"
#include "services/servicelayer/ServiceLayerRouting.h"
#include "shared/GlobalConstants.h"
#include "shared/MainQueue.h"
#include "shared/UserDefaults.h"

#include <QSysInfo>

#include <unistd.h>

namespace {
QString platformDescription()
{
    return QSysInfo::prettyProductName();
}
} // namespace

// The application facts are read once here and stay fixed for the life of the object. A defaults
// store passed in is kept as a plain pointer and not owned, so it must outlive the model; the link
// is shared and kept alive by it.
ApplicationModel::ApplicationModel(std::shared_ptr<DaemonLinkAccess> link, UserDefaults *defaults,
                                   MainDispatcher mainDispatcher)
    : appProductName(GlobalConstants::appProductName()), appBundleID(GlobalConstants::appBundleID()),
      appVersion(GlobalConstants::appVersion()), appBuildNumber(GlobalConstants::appBuildNumber()),
      platform(platformDescription()), m_link(link ? std::move(link) : DaemonLinkAccess::kestrovaXPC()),
      m_defaults(defaults ? defaults : &SettingsUserDefaults::store()),
      m_mainDispatcher(mainDispatcher ? std::move(mainDispatcher)
                                      : MainDispatcher([](std::function<void()> callback) {
                                            runOnMain(0, std::move(callback));
                                        }))
{
}

void ApplicationModel::setAutoReconnectInProgress(bool value)
{
    m_autoReconnectInProgress = value;
    if (!value)
        logweave::uiLogger().info(QStringLiteral("autoReconnectInProgress == FALSE"));
}

void ApplicationModel::setOnCurrentConnectionStateUpdated(ConnectionStateCallback callback)
{
    m_onCurrentConnectionStateUpdated = std::move(callback);
}

// The callback runs synchronously on the caller's thread, after the state is stored, so a listener
// that reads currentConnectionState() already gets the new value. A listener that calls this
// setter again re-enters it.
void ApplicationModel::setCurrentConnectionState(XQVPNConnectionState state)
{
    m_currentConnectionState = state;
    if (m_onCurrentConnectionStateUpdated)
        m_onCurrentConnectionStateUpdated(m_currentConnectionState);
}

bool ApplicationModel::appLaunchedFirstTime() const
{
    return m_defaults->boolValue(SettingsUserDefaults::appLaunchedFirstTime);
}

void ApplicationModel::setAppLaunchedFirstTime(bool value)
{
    m_defaults->setBool(SettingsUserDefaults::appLaunchedFirstTime, value);
}

bool ApplicationModel::sendCrashReportsData() const
{
    return m_defaults->boolValue(SettingsUserDefaults::sendCrashReportsData);
}

void ApplicationModel::setSendCrashReportsData(bool value)
{
    m_defaults->setBool(SettingsUserDefaults::sendCrashReportsData, value);
    // Asks the store to write out now instead of leaving the flag to a later write. A failure is
    // just logged: the value set above is not rolled back and the caller is not told.
    if (!m_defaults->synchronize())
        logweave::uiLogger().warning(QStringLiteral("sendCrashReportsData could not be written to disk"));
}

bool ApplicationModel::isForcedUpdateAvailable() const
{
    return m_link->isForcedUpdateAvailable();
}

ZQSettingBoolItem ApplicationModel::wifiSecuritySetting() const
{
    // The local shared pointer keeps the settings object alive between the null test and the read,
    // even if the link swaps in another one meanwhile. The other setting accessors rely on the
    // same pattern.
    const auto current = settings();
    return current ? current->automaticWifiSecurity : ZQSettingBoolItem();
}

void ApplicationModel::setWifiSecuritySetting(const ZQSettingBoolItem &item)
{
    // The object is shared with the link, so whoever else holds it sees the new item as well. With
    // null settings the item is dropped without a log line.
    if (const auto current = settings())
        current->automaticWifiSecurity = item;
}

bool ApplicationModel::isPublicLocationsAllowed() const
{
    const auto current = settings();
    // The fallback is read from a freshly built policy, so the default stays defined in
    // ZQLocationPolicy alone.
    return current ? current->locationPolicy.isPublicLocationsAllowed
                   : ZQLocationPolicy().isPublicLocationsAllowed;
}

ZQSettingBoolItem ApplicationModel::alwaysOnSetting() const
{
    const auto current = settings();
    return current ? current->alwaysOn : ZQSettingBoolItem();
}

bool ApplicationModel::enableAlwaysON() const
{
    return m_link->enableAlwaysON();
}

std::shared_ptr<ZQSettings> ApplicationModel::settings() const
{
    return m_link->settings();
}

std::shared_ptr<ZQSettings> ApplicationModel::unappliedSettings() const
{
    return m_link->unappliedSettings();
}

std::optional<ZQNetworkItem> ApplicationModel::currentNetwork() const
{
    return m_link->currentNetwork();
}

void ApplicationModel::setCurrentNetwork(const std::optional<ZQNetworkItem> &network)
{
    m_link->setCurrentNetwork(network);
}

ZQSettingBoolItem ApplicationModel::connectNotificationsSetting() const
{
    const auto current = settings();
    // Falls back to the item of a default ZQSettings rather than to a bare ZQSettingBoolItem, so
    // an initial value that ZQSettings gives this item is respected.
    return current ? current->showNotifications : ZQSettings().showNotifications;
}

void ApplicationModel::setConnectNotificationsSetting(const ZQSettingBoolItem &item)
{
    if (const auto current = settings())
        current->showNotifications = item;
}

ZQSettingBoolItem ApplicationModel::securityNotificationsSetting() const
{
    const auto current = settings();
    return current ? current->showIASecurityNotifications : ZQSettings().showIASecurityNotifications;
}

void ApplicationModel::setSecurityNotificationsSetting(const ZQSettingBoolItem &item)
{
    if (const auto current = settings())
        current->showIASecurityNotifications = item;
}

ZQSettingBoolItem ApplicationModel::killSwitchSetting() const
{
    const auto current = settings();
    return current ? current->killSwitch : ZQSettingBoolItem();
}

void ApplicationModel::setKillSwitchSetting(const ZQSettingBoolItem &item)
{
    if (const auto current = settings())
        current->killSwitch = item;
}

std::shared_ptr<ZQNetworksModel> ApplicationModel::networks() const
{
    return m_link->networks();
}

std::optional<ZQNetworkItem> ApplicationModel::currentAutomaticNetwork() const
{
    return m_link->currentAutomaticNetwork();
}

void ApplicationModel::setUseAutomaticNetwork(bool value)
{
    m_link->setUseAutomaticNetwork(value);
}

QString ApplicationModel::latestAppVersion() const
{
    // An unreported version becomes an empty QString, so callers must treat empty as unknown
    // before comparing versions.
    return m_link->appConfig().latestAppVersion.value_or(QString());
}

QString ApplicationModel::updateDownloadLink() const
{
    return m_link->appConfig().downloadLink;
}

QString ApplicationModel::updateDestination() const
{
    return m_link->appConfig().updateDestination;
}

bool ApplicationModel::isConnectedToVPN() const
{
    return m_link->isConnectedToVPN();
}

ServiceLayerRouting *ApplicationModel::appRouter() const
{
    // The provider is asked on each call and may itself return null, so callers check the result
    // every time.
    return m_routerProvider ? m_routerProvider() : nullptr;
}

void ApplicationModel::changeVPNProtocol(VPNProtocols protocol, std::function<void()> completion)
{
    m_link->changeVPNProtocol(xpcProtocolValue(protocol), std::move(completion));
}

void ApplicationModel::resetAgent(bool resetDaemon)
{
    // "uid" is informational: the daemon identifies the caller by its socket's peer credentials.
    const QVariantMap appProcessInfo{
        {QStringLiteral("bundlePath"), GlobalConstants::executableFolder()},
        {QStringLiteral("uid"), QVariant::fromValue(uint(getuid()))},
    };
    // Handed to the link before the reset request, so the button press is reported even when the
    // daemon then refuses the reset.
    m_link->sendAnalytics(AnalyticsEvent(int(AnalyticsCategory::userInteraction),
                                         int(AnalyticsEventType::resetAgent), std::nullopt,
                                         AnalyticsTrigger::button(), {}, std::nullopt));

    // The completion may arrive after this model is destroyed. It captures a raw this, so it also
    // carries a weak reference to m_lifetime, which expires with the model, and tests that before
    // touching any member.
    std::weak_ptr<int> alive = m_lifetime;
    m_link->resetAgent(appProcessInfo, resetDaemon, [this, alive](ServiceTerminationValidationResult result) {
        if (alive.expired())
            return;
        // Any answer but accepted ends the reset here, with the application left running.
        if (result != ServiceTerminationValidationResult::accepted) {
            logweave::uiLogger().info(QStringLiteral("canceled reset"));
            return;
        }
        logweave::uiLogger().info(QStringLiteral("starting reset"));
        // The completion comes on the link's thread; quitting closes windows.
        m_mainDispatcher([this, alive] {
            // Tested a second time because the model can be destroyed while this callback waits
            // for the main thread. For example, the answer arrives with the model alive, the model
            // is deleted, then the queue runs: the first test passed, this one stops.
            if (alive.expired())
                return;
            // The router is fetched now, not when the reset was requested, so one installed in
            // between is still found.
            if (auto *router = appRouter())
                router->quitForced();
            else
                logweave::uiLogger().warning(
                    QStringLiteral("reset accepted but no application router to quit"));
        });
    });
}
