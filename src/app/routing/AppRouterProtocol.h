/*
 * Declares the application-wide router operations as pure virtual calls, so that callers can
 * depend on this interface and not on the AppRouter that implements it. authServiceUI() and
 * appNavigatorUI() give access to the objects behind the operations; the rest are requests that
 * return nothing.
 */
#pragma once

#include "app/AppQuitReason.h"
#include "app/routing/RouterEnvironment.h"
#include "states/interfaces/AppRouterSilentUpdate.h"

#include <QVariant>

#include <functional>

// The application delegate as router: update, forced-update, location and mode operations.
// Main thread.
class AppRouterProtocol : public AppRouterSilentUpdate
{
public:
    ~AppRouterProtocol() override = default;

    // AppRouter returns null while there is no service, so callers have to check the result; the
    // same holds for appNavigatorUI().
    virtual RouterAuthService *authServiceUI() const = 0;
    virtual appnav::AppNavigatorUIProtocol *appNavigatorUI() const = 0;
    virtual void showUpdateAvailableNotification() = 0;
    virtual void requestUpdateApproval() = 0;
    virtual void grantUpdateApproval() = 0;
    // startSilentUpdate() comes from AppRouterSilentUpdate.
    virtual void startImmediatelyUpdate() = 0;
    virtual void stopUpdate(bool deleteDownload) = 0;
    virtual void resetUpdateFromErrorStateIfNeeded() = 0;
    virtual void routeToUpdate() = 0;
    virtual void enableForceUpdateUI() = 0;
    virtual void disableForceUpdateUI() = 0;
    virtual void reloadLastUsedLocations() = 0;
    virtual void setupMenuBarMenu() = 0;
    virtual void showDPCCheckFailed(const QString &title, const QString &message) = 0;
    virtual void connectTap(const QVariant &sender) = 0;
    virtual void connect(const ZQNetworkItem &network) = 0;
    // Stores and shows the choice, whereas connect() also starts or switches the connection.
    virtual void selectNetwork(const ZQNetworkItem &network) = 0;
    virtual void performIntentionalDisconnect() = 0;
    // Clearing and notifying the observers is not part of this interface; AppRouter offers both.
    virtual void addAppModeChangeObserver(std::function<void()> observer) = 0;
    virtual void quit(AppQuitReason reason) = 0;
};
