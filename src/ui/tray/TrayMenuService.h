#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/authserviceui/AuthServiceUIMenu.h"
#include "services/notifications/NotificationMenuServiceProtocol.h"
#include "services/servicelayer/ServiceLayerMenuService.h"
#include "ui/router/AppNavigatorEnvironment.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace linguaset {
class Localizer;
}
class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray icon and its menu, fed like the status item and the Dock menu: the icon follows the
// connection state and the attention mark, the menu offers sign-in or show and sign-out, and
// quit. A click opens the quick-access window when signed in, else the sign-in window. Every
// call from another thread moves to the GUI thread first.
class TrayMenuService : public QObject,
                        public appnav::NavigatorMenuService,
                        public AuthServiceUIMenu,
                        public ServiceLayerMenuService,
                        public NotificationMenuServiceProtocol
{
    Q_OBJECT

public:
    // What the icon and the menu do; every member is optional.
    struct Actions
    {
        std::function<bool()> isLoggedIn;
        std::function<void()> showQuickAccess;
        std::function<void()> hideQuickAccess;
        std::function<bool()> isQuickAccessShown;
        std::function<void()> openSignIn;
        std::function<void()> openSettings;
        std::function<void()> signOut;
        std::function<void()> quit;
    };

    enum class Icon { disconnected, connecting, connected, needsAttention };

    TrayMenuService(Actions actions, const linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~TrayMenuService() override;

    // Puts the icon into the tray (logs once when the desktop has no tray).
    void show();

    // NavigatorMenuService, AuthServiceUIMenu, ServiceLayerMenuService, NotificationMenuServiceProtocol
    void openStatusBarWindow() override;
    void onLoggedOut() override;
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;
    void dpcStatusUpdated() override;
    void swgStatusUpdated() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void settingsTapped() override;

    void onLoggedIn();
    void onConnectionStatusUpdated(XQVPNConnectionState state);
    void setNeedsAttention(bool needsAttention);
    void reloadLastUsedLocations();

    // The icon's click: the quick-access window when signed in (toggled), else the sign-in window.
    void didClickStatusItem();

    Icon icon() const;
    bool isSignedInMenu() const { return m_signedInMenu; }
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

private:
    // True when the call was moved to the GUI thread.
    bool movedToMain(std::function<void(TrayMenuService &)> work);
    void rebuildMenu();
    void updateIcon();

    Actions m_actions;
    const linguaset::Localizer &m_localizer;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_menu = nullptr;
    XQVPNConnectionState m_state = XQVPNConnectionState::disconnected;
    bool m_needsAttention = false;
    bool m_signedInMenu = false;
    std::optional<Icon> m_shownIcon;
};
