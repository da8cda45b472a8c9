/*
 * Ties the daemon link to the application model, the lazily made services and the UI. setup()
 * registers this object as the link's delegate; reports then hop to the main thread through the
 * dispatcher, holding a weak reference, before they reach the handler, the menu or the router. A
 * settings report runs the update check, then the idle sign-out step, then posts the notification.
 * One recursive mutex guards the services, their factories and the stored callbacks, while the
 * router is a separate atomic pointer that may still be null. Factories have to be installed
 * before the service they make is first used.
 */
#include "services/servicelayer/ServiceLayer.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"
#include "shared/LocalizationKey.h"
#include "shared/MainQueue.h"
#include "shared/StringExtensions.h"
#include "shared/UserDefaults.h"

#include <QThreadPool>

namespace {
// Stands in until the menu service is installed; logs once.
class PendingMenuService : public ServiceLayerMenuService
{
public:
    void dpcStatusUpdated() override { note(); }
    void onExtendedAuthSucceed() override { note(); }
    void openStatusBarWindow() override { note(); }
    void updateIPAddress(const ZQPublicIPInfo &) override { note(); }
    void swgStatusUpdated() override { note(); }

private:
    // exchange() returns the previous value, so just the first call through whichever method logs,
    // even when several threads arrive together.
    void note()
    {
        if (!m_noted.exchange(true))
            logweave::uiLogger().warning(
                QStringLiteral("ServiceLayer: menu service not installed; menu updates are dropped"));
    }
    std::atomic<bool> m_noted{false};
};
} // namespace

// Members are initialised in their declaration order, and m_appModel is built from m_link,
// m_defaults and m_mainDispatcher, so it has to stay declared after them. The default dispatcher
// writes ::runOnMain to reach the global function; the unqualified name would find the member,
// which calls this same dispatcher.
ServiceLayer::ServiceLayer(Environment environment)
    : m_link(environment.link ? environment.link : DaemonLinkAccess::kestrovaXPC()),
      m_mainDispatcher(environment.mainDispatcher ? environment.mainDispatcher
                                                  : MainDispatcher([](std::function<void()> callback) {
                                                        ::runOnMain(0, std::move(callback));
                                                    })),
      m_notificationCenter(environment.notificationCenter ? *environment.notificationCenter
                                                          : NotificationCenter::defaultCenter()),
      m_defaults(environment.defaults ? environment.defaults : &SettingsUserDefaults::store()),
      m_conflictCheck(std::move(environment.conflictCheck)),
      m_appModel(std::make_unique<ApplicationModel>(m_link, m_defaults, m_mainDispatcher))
{
    // Hands over a lookup instead of the pointer, because the router is still null here and
    // arrives later through setAppRouter().
    m_appModel->setRouterProvider([this] { return appRouter(); });
}

ServiceLayer::~ServiceLayer() = default;

std::shared_ptr<ServiceLayer> ServiceLayer::sharedPointer()
{
    // Owned by a shared_ptr because shared_from_this() and weak_from_this() depend on it; the
    // local static is built once even when threads race for the first call.
    static const std::shared_ptr<ServiceLayer> instance = std::make_shared<ServiceLayer>();
    return instance;
}

ServiceLayer &ServiceLayer::shared()
{
    return *sharedPointer();
}

void ServiceLayer::runOnMain(std::function<void()> callback)
{
    m_mainDispatcher(std::move(callback));
}

// --- services ---------------------------------------------------------------------------------

void ServiceLayer::setUpdateServiceFactory(UpdateServiceFactory factory)
{
    // Has no effect on an update service that already exists: updateService() consults the factory
    // just while it holds none.
    std::lock_guard lock(m_mutex);
    m_updateServiceFactory = std::move(factory);
}

void ServiceLayer::setIdleSignoutServiceFactory(IdleSignoutServiceFactory factory)
{
    std::lock_guard lock(m_mutex);
    m_idleSignoutServiceFactory = std::move(factory);
}

void ServiceLayer::setMenuServiceFactory(MenuServiceFactory factory)
{
    std::lock_guard lock(m_mutex);
    m_menuServiceFactory = std::move(factory);
}

UpdateService &ServiceLayer::updateService()
{
    // The lock stays held while the factory runs, so two threads cannot make two services; the
    // mutex is recursive, so a factory may call back into this hub on the same thread. Without a
    // factory a plain UpdateService is made and kept, and a factory installed afterwards is not
    // used.
    std::lock_guard lock(m_mutex);
    if (!m_updateService)
        m_updateService =
            m_updateServiceFactory ? m_updateServiceFactory() : std::make_shared<UpdateService>();
    return *m_updateService;
}

IdleSignoutServiceProtocol *ServiceLayer::idleSignoutService()
{
    std::lock_guard lock(m_mutex);
    // A factory that returns null is asked again on the next call, since nothing is stored. The
    // warning flag keeps repeated calls from filling the log.
    if (!m_idleSignoutService && m_idleSignoutServiceFactory)
        m_idleSignoutService = m_idleSignoutServiceFactory();
    if (!m_idleSignoutService && !m_warnedNoIdleSignoutService) {
        m_warnedNoIdleSignoutService = true;
        logweave::uiLogger().warning(QStringLiteral("ServiceLayer: idle sign-out service not installed"));
    }
    return m_idleSignoutService.get();
}

ServiceLayerMenuService &ServiceLayer::menuService()
{
    std::lock_guard lock(m_mutex);
    if (!m_menuService) {
        if (m_menuServiceFactory)
            m_menuService = m_menuServiceFactory();
        if (!m_menuService) {
            // The placeholder is returned but not stored in m_menuService, so a factory or service
            // installed later takes over from the next call.
            static PendingMenuService pending;
            return pending;
        }
    }
    return *m_menuService;
}

void ServiceLayer::setMenuService(std::shared_ptr<ServiceLayerMenuService> menuService)
{
    // Passing null drops the current service, and the next menuService() call goes back to the
    // factory.
    std::lock_guard lock(m_mutex);
    m_menuService = std::move(menuService);
}

StandaloneTrustedNetworkController &ServiceLayer::standaloneTrustedNetworkController()
{
    std::lock_guard lock(m_mutex);
    if (!m_standaloneTrustedNetworkController) {
        std::weak_ptr<ServiceLayer> weak = weak_from_this();
        ServiceLayer *self = this;
        m_standaloneTrustedNetworkController = std::make_shared<StandaloneTrustedNetworkController>(
            std::make_shared<DaemonSnapshotProvider>(), [self] { self->refreshTrustedNetworkStatusUI(); },
            [](const QString &title, const QString &description) {
                // Shown from a pool thread, so the controller's callback returns without waiting
                // for the notification; both strings are copied into the task.
                QThreadPool::globalInstance()->start([title, description] {
                    QAUINotifier::showNotification(title, description,
                                                   QAUINotificationCategory::trustedNetwork);
                });
            },
            m_notificationCenter);
    }
    return *m_standaloneTrustedNetworkController;
}

void ServiceLayer::setStandaloneTrustedNetworkController(
    std::shared_ptr<StandaloneTrustedNetworkController> controller)
{
    // Call before setup() to replace the default: setup() starts observation on the controller
    // present at that time, and a controller set later is not started here.
    std::lock_guard lock(m_mutex);
    m_standaloneTrustedNetworkController = std::move(controller);
}

void ServiceLayer::setSwgStatusWindowsRefresher(std::function<void()> refresher)
{
    std::lock_guard lock(m_mutex);
    m_swgStatusWindowsRefresher = std::move(refresher);
}

void ServiceLayer::refreshTrustedNetworkStatusUI()
{
    menuService().swgStatusUpdated();
    std::function<void()> refresher;
    {
        // Copied under the lock and run without it, so a refresher that takes long on the main
        // thread does not block other users of the mutex.
        std::lock_guard lock(m_mutex);
        refresher = m_swgStatusWindowsRefresher;
    }
    if (refresher)
        runOnMain(std::move(refresher));
}

std::shared_ptr<UpdateServiceDelegate> ServiceLayer::updaterDelegate()
{
    return updateService().updaterDelegate();
}

void ServiceLayer::setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate)
{
    updateService().setUpdaterDelegate(delegate);
}

AutoUpdateState ServiceLayer::autoUpdateState()
{
    return updateService().currentState();
}

// --- operations -------------------------------------------------------------------------------

void ServiceLayer::setup()
{
    // Throws std::bad_weak_ptr unless a shared_ptr already owns this object, so a hub on the stack
    // cannot be set up.
    const auto self = shared_from_this();
    m_link->setSettingsDelegate(self);
    m_link->setPublicIpInfoDelegate(self);
    standaloneTrustedNetworkController().startObserving();
    // Removes the stored value under this key on each setup, so nothing saved there by an earlier
    // run is carried over.
    m_defaults->remove(SettingsUserDefaults::vpnProtocols);
}

void ServiceLayer::refreshUserIPAddress(PublicIPHandler handler)
{
    logweave::uiLogger().info(QStringLiteral("ServiceLayer: - Request public IP on UI"));
    {
        // Stored before the request goes out, so that even an immediate answer finds the new
        // handler. An empty handler is allowed: answers then reach just the menu.
        std::lock_guard lock(m_mutex);
        m_refreshUserIPAddressHandler = std::move(handler);
    }
    m_link->refreshPublicIpInfo();
}

void ServiceLayer::onPublicIpInfoLoaded(const ZQPublicIPInfo &publicIpInfo)
{
    logweave::uiLogger().info(QStringLiteral("ServiceLayer: - Public Ip loaded = ") + publicIpInfo.ipAddress);
    // The info is copied into the task because the reference need not outlive this callback. The
    // weak pointer turns the task into a no-op if the hub is gone by the time the main thread runs
    // it.
    std::weak_ptr<ServiceLayer> weak = weak_from_this();
    runOnMain([weak, publicIpInfo] {
        if (auto self = weak.lock())
            self->updateIPInfo(publicIpInfo);
    });
}

void ServiceLayer::onPublicIpInfoLoadingError(const ZQError &error)
{
    logweave::uiLogger().info(QStringLiteral("ServiceLayer: - Public Ip loading error = ") +
                              error.description());
    // The localized failure text travels as an ordinary info object, so an error takes the same
    // route through updateIPInfo() as a loaded address and replaces what was shown before.
    const ZQPublicIPInfo failure(
        linguaset::Localizer::shared().text(LocalizationKey::connectionIpAddressFailedToFetchLabel));
    std::weak_ptr<ServiceLayer> weak = weak_from_this();
    runOnMain([weak, failure] {
        if (auto self = weak.lock())
            self->updateIPInfo(failure);
    });
}

void ServiceLayer::updateIPInfo(const ZQPublicIPInfo &info)
{
    logweave::uiLogger().info(QStringLiteral("ServiceLayer: - Show new IP on UI = ") + info.ipAddress);
    PublicIPHandler handler;
    {
        // Copied, not moved out, because the same handler must also receive later answers. It runs
        // after the lock is released and before the menu is updated.
        std::lock_guard lock(m_mutex);
        handler = m_refreshUserIPAddressHandler;
    }
    if (handler)
        handler(info);
    menuService().updateIPAddress(info);
}

void ServiceLayer::onUpdated(const ZQSettings &settings)
{
    logweave::uiLogger().info(QStringLiteral("settings update dispatched..."));
    // Takes the settings by value for the main-thread task, which may run after the link's
    // callback has returned.
    std::weak_ptr<ServiceLayer> weak = weak_from_this();
    runOnMain([weak, settings] {
        if (auto self = weak.lock())
            self->handleSettingsUpdate(settings);
    });
}

// Runs on the main thread. The notification is posted last, so its observers find the
// forced-upgrade state already brought up to date by the check at the top.
void ServiceLayer::handleSettingsUpdate(const ZQSettings &settings)
{
    logweave::uiLogger().info(QStringLiteral("settings update now"));
    checkAndApplyForcedUpdateIfNeeded();
    logweave::uiLogger().info(QStringLiteral("Configure new settings for Idle Signout Service"));
    onSignOutOnIdleConfigurationChanged(settings.signOutOnIdleConfig);
    m_notificationCenter.post(settingsUpdatedNotification);
}

void ServiceLayer::onSignOutOnIdleConfigurationChanged(const ZQSignOutOnIdleConfig &config)
{
    logweave::uiLogger().info(
        QStringLiteral("Sign Out On Idle configuration changed - Enabled: %1, Timeout: %2 minutes")
            .arg(boolText(config.signOutOnIdleEnabled))
            .arg(config.idleTimeoutMinutes));
    // Saturates instead of wrapping; the idle sign-out service refuses an out-of-range time
    // with its one warning.
    const auto idleConfig =
        IdleSignoutConfig::fromMinutes(config.signOutOnIdleEnabled, config.idleTimeoutMinutes);
    if (auto *service = idleSignoutService())
        service->handleConfigurationChange(idleConfig);
}

void ServiceLayer::startIdleSignoutMonitoring()
{
    // Does nothing while no service is available; idleSignoutService() logs that once.
    if (auto *service = idleSignoutService())
        service->start();
}

void ServiceLayer::stopIdleSignoutMonitoring()
{
    if (auto *service = idleSignoutService())
        service->stop();
}

// While a forced update is available, each check sets the state and enables the UI again; the
// disabling branch runs just on the change back, when the state was still set. The state is
// written before the router is called, and also when there is no router. The optional update check
// is reached solely when no update is forced, so both are not announced by the same pass.
void ServiceLayer::checkAndApplyForcedUpdateIfNeeded()
{
    logweave::uiLogger().info(QStringLiteral("ForcedUpdate check started"));
    if (m_appModel->isForcedUpdateAvailable()) {
        logweave::uiLogger().info(QStringLiteral("ForcedUpdate became available, updating UI"));
        m_appModel->setIsInForcedUpgradeState(true);
        if (auto *router = appRouter())
            router->enableForceUpdateUI();
    } else {
        if (m_appModel->isInForcedUpgradeState()) {
            logweave::uiLogger().info(QStringLiteral("ForcedUpdate became unavailable, updating UI"));
            m_appModel->setIsInForcedUpgradeState(false);
            if (auto *router = appRouter())
                router->disableForceUpdateUI();
        }
        checkForNewVersion();
    }
    logweave::uiLogger().info(QStringLiteral("ForcedUpdate check finished"));
}

bool ServiceLayer::checkForNewVersion()
{
    const QString version = m_appModel->appVersion;
    const QString build = m_appModel->appBuildNumber;
    if (version.isEmpty() || build.isEmpty()) {
        logweave::uiLogger().warning(
            QStringLiteral("ServiceLayer: the application's version or build is unknown; no update check"));
        return false;
    }
    // Joins both parts into one dotted version for the comparison: version 2.4 with build 17
    // becomes 2.4.17.
    const QString current = version + QLatin1Char('.') + build;
    const QString target = m_appModel->latestAppVersion();
    if (AppVersionUpdate::floored(target, current) == AppVersionUpdateDirection::none)
        return false;
    // The result tells that an update exists, not that a notice was shown: it is true without a
    // router as well.
    if (auto *router = appRouter())
        router->showUpdateAvailableNotification();
    return true;
}

void ServiceLayer::onAccountExpired()
{
    logweave::uiLogger().info(QStringLiteral("onAccountExpired() executed..."));
    std::weak_ptr<ServiceLayer> weak = weak_from_this();
    runOnMain([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The router is read when the task runs, so one installed after the expiry was reported is
        // still used.
        if (auto *router = self->appRouter())
            router->performUserInitiatedLogout();
    });
}

bool ServiceLayer::isConflictingAppsFound() const
{
    // Builds a new detector for each call from a copy of the settings, so an earlier
    // setCountsOtherInstances() takes effect here.
    return ConflictingAppsDetector(m_conflictCheck).isConflictingAppsFound();
}

// --- UpdateServiceProtocol --------------------------------------------------------------------

std::optional<int> ServiceLayer::daysSinceAppConfigDate() const
{
    // The interface makes this query const, but updateService() may have to create the service,
    // hence the cast.
    return const_cast<ServiceLayer *>(this)->updateService().daysSinceAppConfigDate();
}

void ServiceLayer::requestUpdateApproval()
{
    // Like the forwards below, goes through updateService(), so the first such call may create the
    // service.
    updateService().requestUpdateApproval();
}
void ServiceLayer::grantUpdateApproval()
{
    updateService().grantUpdateApproval();
}
void ServiceLayer::startImmediatelyUpdate()
{
    updateService().startImmediatelyUpdate();
}
void ServiceLayer::startSilentUpdateFlow()
{
    updateService().startSilentUpdateFlow();
}
void ServiceLayer::stopUpdate(bool deleteDownload)
{
    updateService().stopUpdate(deleteDownload);
}
void ServiceLayer::resetFromErrorStateIfNeeded()
{
    updateService().resetFromErrorStateIfNeeded();
}
