#pragma once

#include "models/applicationmodel/ApplicationModel.h"
#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/idlesignoutservice/IdleSignoutServiceProtocol.h"
#include "services/servicelayer/ConflictingAppsDetector.h"
#include "services/servicelayer/ServiceLayerMenuService.h"
#include "services/servicelayer/ServiceLayerRouting.h"
#include "services/updateservice/UpdateService.h"
#include "services/updateservice/UpdateServiceProtocol.h"
#include "states/interfaces/ServiceLayerStateServices.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class StandaloneTrustedNetworkController;

// Collaborators of the service layer; empty members take the real ones.
struct ServiceLayerEnvironment
{
    std::shared_ptr<DaemonLinkAccess> link;           // KestrovaXPC
    UserDefaults *defaults = nullptr;                 // the standard store
    ApplicationModel::MainDispatcher mainDispatcher;  // runOnMain()
    NotificationCenter *notificationCenter = nullptr; // the default centre
    ConflictingAppsEnvironment conflictCheck;
};

// The application's service hub: the application model and the long-lived services (made on
// first use), the daemon link's settings and public-IP delegate once set up, "settingsUpdated"
// after every settings report, the forced and optional update checks, the idle sign-out
// configuration, the sign-out of an expired account and the conflicting-instance check. It also
// forwards the update service's operations to the application delegate.
class ServiceLayer : public ZQSettingsDelegate,
                     public ZQPublicIpInfoServiceDelegate,
                     public ServiceLayerStateServices,
                     public UpdateServiceProtocol,
                     public std::enable_shared_from_this<ServiceLayer>
{
public:
    using MainDispatcher = ApplicationModel::MainDispatcher;
    using PublicIPHandler = std::function<void(const ZQPublicIPInfo &)>;

    using Environment = ServiceLayerEnvironment;

    explicit ServiceLayer(Environment environment = {});
    ~ServiceLayer() override;
    ServiceLayer(const ServiceLayer &) = delete;
    ServiceLayer &operator=(const ServiceLayer &) = delete;

    // The one hub, made on first use.
    static ServiceLayer &shared();
    static std::shared_ptr<ServiceLayer> sharedPointer();
    static ApplicationModel &sharedAppModel() { return shared().appModel(); }

    ApplicationModel &appModel() { return *m_appModel; }

    // --- lazily made services ----------------------------------------------------------------
    using UpdateServiceFactory = std::function<std::shared_ptr<UpdateService>()>;
    using IdleSignoutServiceFactory = std::function<std::shared_ptr<IdleSignoutServiceProtocol>()>;
    using MenuServiceFactory = std::function<std::shared_ptr<ServiceLayerMenuService>()>;
    // Factories for the services whose classes live above this layer; set before first use.
    void setUpdateServiceFactory(UpdateServiceFactory factory);
    void setIdleSignoutServiceFactory(IdleSignoutServiceFactory factory);
    void setMenuServiceFactory(MenuServiceFactory factory);

    UpdateService &updateService();
    // Null until a factory is installed.
    IdleSignoutServiceProtocol *idleSignoutService();
    // A service that does nothing until a factory or a service is installed.
    ServiceLayerMenuService &menuService() override;
    void setMenuService(std::shared_ptr<ServiceLayerMenuService> menuService);
    StandaloneTrustedNetworkController &standaloneTrustedNetworkController();
    void
    setStandaloneTrustedNetworkController(std::shared_ptr<StandaloneTrustedNetworkController> controller);
    // Refreshes the main and tenant-awareness windows' web-gateway status; installed by the
    // window router, run on the main thread.
    void setSwgStatusWindowsRefresher(std::function<void()> refresher);

    std::shared_ptr<UpdateServiceDelegate> updaterDelegate();
    void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate);
    AutoUpdateState autoUpdateState();

    // The application delegate; not owned, it lives for the whole process.
    ServiceLayerRouting *appRouter() const { return m_appRouter.load(); }
    void setAppRouter(ServiceLayerRouting *router) { m_appRouter.store(router); }

    bool hasConflictingApps() const { return isConflictingAppsFound(); }
    // False: no other process's tray counts as an instance of this one (a tray inside a test
    // process; start-up wiring, main thread).
    void setCountsOtherInstances(bool counts) { m_conflictCheck.countsOtherInstances = counts; }

    // --- operations --------------------------------------------------------------------------
    // Once, after the daemon connection is up.
    void setup();
    // Asks the daemon for the public IP; handler receives this and every later answer (on the
    // main thread) until replaced.
    void refreshUserIPAddress(PublicIPHandler handler);
    bool checkForNewVersion();
    void checkAndApplyForcedUpdateIfNeeded();
    void onAccountExpired();
    bool isConflictingAppsFound() const;
    void onSignOutOnIdleConfigurationChanged(const ZQSignOutOnIdleConfig &config);
    void startIdleSignoutMonitoring() override;
    void stopIdleSignoutMonitoring() override;

    // --- UpdateServiceProtocol (forwards) ----------------------------------------------------
    std::optional<int> daysSinceAppConfigDate() const override;
    void requestUpdateApproval() override;
    void grantUpdateApproval() override;
    void startImmediatelyUpdate() override;
    void startSilentUpdateFlow() override;
    void stopUpdate(bool deleteDownload) override;
    void resetFromErrorStateIfNeeded() override;

    // --- daemon-link callbacks (link thread) -------------------------------------------------
    void onUpdated(const ZQSettings &settings) override;
    void onPublicIpInfoLoaded(const ZQPublicIPInfo &publicIpInfo) override;
    void onPublicIpInfoLoadingError(const ZQError &error) override;

private:
    void handleSettingsUpdate(const ZQSettings &settings);
    void updateIPInfo(const ZQPublicIPInfo &info);
    void refreshTrustedNetworkStatusUI();
    void runOnMain(std::function<void()> callback);

    std::shared_ptr<DaemonLinkAccess> m_link;
    MainDispatcher m_mainDispatcher;
    NotificationCenter &m_notificationCenter;
    UserDefaults *m_defaults;
    ConflictingAppsEnvironment m_conflictCheck;
    std::unique_ptr<ApplicationModel> m_appModel;
    std::atomic<ServiceLayerRouting *> m_appRouter{nullptr};

    // Guards the lazily made services and the public-IP handler.
    mutable std::recursive_mutex m_mutex;
    UpdateServiceFactory m_updateServiceFactory;
    IdleSignoutServiceFactory m_idleSignoutServiceFactory;
    MenuServiceFactory m_menuServiceFactory;
    std::shared_ptr<UpdateService> m_updateService;
    std::shared_ptr<IdleSignoutServiceProtocol> m_idleSignoutService;
    std::shared_ptr<ServiceLayerMenuService> m_menuService;
    std::shared_ptr<StandaloneTrustedNetworkController> m_standaloneTrustedNetworkController;
    std::function<void()> m_swgStatusWindowsRefresher;
    PublicIPHandler m_refreshUserIPAddressHandler;
    bool m_warnedNoIdleSignoutService = false;
};
