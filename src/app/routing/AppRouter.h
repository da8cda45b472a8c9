#pragma once

#include "app/routing/AppRouterProtocol.h"
#include "shared/Scheduler.h"

#include <QList>

#include <memory>
#include <optional>

// The router operations of the application delegate. The delegate composes one and hands it
// what it owns; steps that need the window router are skipped while there is none.
// Main thread; delayed steps go through the scheduler.
class AppRouter : public AppRouterProtocol
{
public:
    struct Environment
    {
        std::shared_ptr<RouterDaemonLink> link;
        std::shared_ptr<RouterServices> services;
        // The window router, or null.
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        std::function<RouterAuthService *()> authService;
        // Rebuilds the tray menus for the signed-in user.
        std::function<void()> setupMenuBarMenu;
        std::function<void(AppQuitReason)> quit;
        Scheduler *scheduler = nullptr; // the main scheduler when null
    };

    explicit AppRouter(Environment environment);

    RouterAuthService *authServiceUI() const override;
    appnav::AppNavigatorUIProtocol *appNavigatorUI() const override;
    void showUpdateAvailableNotification() override;
    void requestUpdateApproval() override;
    void grantUpdateApproval() override;
    void startSilentUpdate() override;
    void startImmediatelyUpdate() override;
    void stopUpdate(bool deleteDownload) override;
    void resetUpdateFromErrorStateIfNeeded() override;
    void routeToUpdate() override;
    void enableForceUpdateUI() override;
    void disableForceUpdateUI() override;
    void reloadLastUsedLocations() override;
    void setupMenuBarMenu() override;
    void showDPCCheckFailed(const QString &title, const QString &message) override;
    void connectTap(const QVariant &sender) override;
    void connect(const ZQNetworkItem &network) override;
    void selectNetwork(const ZQNetworkItem &network) override;
    void performIntentionalDisconnect() override;
    void addAppModeChangeObserver(std::function<void()> observer) override;
    void quit(AppQuitReason reason) override;

    // A fresh location list from the daemon: menus and tabs follow, then the update checks.
    void onApplicationDataUpdated();
    void removeAppModeChangeObservers();
    void notifyAppModeChangeObservers();

private:
    Scheduler &scheduler() const;

    Environment m_env;
    std::optional<QList<std::function<void()>>> m_appModeChangeNotification;
    // Held weakly by the delayed steps: a step due after the router is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
