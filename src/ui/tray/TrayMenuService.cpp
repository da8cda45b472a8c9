/*
 * Runs the system tray icon with its small context menu and sends clicks to the functions in
 * m_actions. The connection state and the attention mark are stored and combined by icon(), and
 * updateIcon() draws the result. The sign-in flag chooses between two menu contents, and it is
 * read afresh each time the menu opens. Notices that change the icon or menu first pass through
 * movedToMain(), so the Qt objects are touched on the main thread.
 */
#include "ui/tray/TrayMenuService.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/MainThreadQueue.h"
#include "ui/kit/assets/NSImage.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

QString iconName(TrayMenuService::Icon icon)
{
    switch (icon) {
    case TrayMenuService::Icon::connected:
        return QStringLiteral("menuBarConnected");
    case TrayMenuService::Icon::connecting:
        return QStringLiteral("menuBarConnecting");
    case TrayMenuService::Icon::needsAttention:
        return QStringLiteral("menuBarNotAssociated");
    case TrayMenuService::Icon::disconnected:
        break;
    }
    return QStringLiteral("menuBarDisconnected");
}

// Calling an empty std::function throws, so an action that was not supplied does nothing.
void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

TrayMenuService::TrayMenuService(Actions actions, const linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_localizer(localizer),
      m_trayIcon(new QSystemTrayIcon(this)), m_menu(new QMenu)
{
    m_trayIcon->setToolTip(GlobalConstants::appProductName());
    m_trayIcon->setContextMenu(m_menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click counts here; other activation reasons, such as the request for the
        // context menu, are ignored.
        if (reason == QSystemTrayIcon::Trigger)
            didClickStatusItem();
    });
    // The menu follows the sign-in state each time it opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        // Overrides what onLoggedIn() or onLoggedOut() stored earlier. A missing isLoggedIn
        // function counts as signed out.
        m_signedInMenu = m_actions.isLoggedIn && m_actions.isLoggedIn();
        rebuildMenu();
    });
    rebuildMenu();
    updateIcon();
}

TrayMenuService::~TrayMenuService()
{
    // setContextMenu() does not take ownership and the menu has no parent, so it is deleted here.
    delete m_menu;
}

// False means the caller is already on the main thread and must go on itself; true means the work
// was posted and the caller must return. The posted work calls the same method again, which then
// gets false and runs its body.
bool TrayMenuService::movedToMain(std::function<void(TrayMenuService &)> work)
{
    if (isOnMainThread())
        return false;
    QPointer<TrayMenuService> self(this);
    postToMainThread([self, work = std::move(work)] {
        // The service may be destroyed before its turn in the queue comes; the work is then
        // dropped.
        if (self)
            work(*self);
    });
    return true;
}

void TrayMenuService::show()
{
    // Only warns: show() is still called, since Qt displays a visible icon once a tray becomes
    // available.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        log().warning(
            QStringLiteral("MenuService: no system tray on this desktop; the windows stay reachable"));
    m_trayIcon->show();
}

TrayMenuService::Icon TrayMenuService::icon() const
{
    // The mark wins over the state: while it is set, even a connected service shows
    // "menuBarNotAssociated".
    if (m_needsAttention)
        return Icon::needsAttention;
    switch (m_state) {
    case XQVPNConnectionState::connected:
        return Icon::connected;
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        return Icon::connecting;
    case XQVPNConnectionState::disconnected:
        break;
    }
    return Icon::disconnected;
}

void TrayMenuService::updateIcon()
{
    const Icon current = icon();
    // Different states can share an icon. Going from connecting to reconnecting changes nothing,
    // so the image is not loaded again and no log line is written.
    if (m_shownIcon == current)
        return;
    m_shownIcon = current;
    m_trayIcon->setIcon(NSImage::imageNamed(iconName(current)).icon());
    log().info(QStringLiteral("MenuService: tray icon ") + iconName(current));
}

void TrayMenuService::rebuildMenu()
{
    // clear() deletes the old actions, which belong to the menu, and their connections go with
    // them, so repeated rebuilds do not pile up handlers.
    m_menu->clear();
    if (m_signedInMenu) {
        QAction *showItem = m_menu->addAction(
            m_localizer.text(LocalizationKey::menuBarShowAppLabel, {GlobalConstants::appProductName()}));
        showItem->setObjectName(QStringLiteral("showItem"));
        connect(showItem, &QAction::triggered, this, [this] { run(m_actions.showQuickAccess); });
        QAction *signOutItem = m_menu->addAction(m_localizer.text(LocalizationKey::signOutTitle));
        signOutItem->setObjectName(QStringLiteral("signOutItem"));
        connect(signOutItem, &QAction::triggered, this, [this] { run(m_actions.signOut); });
    } else {
        QAction *signInItem = m_menu->addAction(m_localizer.text(LocalizationKey::signInButtonTitle));
        signInItem->setObjectName(QStringLiteral("signInItem"));
        connect(signInItem, &QAction::triggered, this, [this] { run(m_actions.openSignIn); });
    }
    m_menu->addSeparator();
    QAction *quitItem = m_menu->addAction(m_localizer.text(LocalizationKey::quitTitle));
    quitItem->setObjectName(QStringLiteral("quitItem"));
    connect(quitItem, &QAction::triggered, this, [this] { run(m_actions.quit); });
}

void TrayMenuService::didClickStatusItem()
{
    log().info(QStringLiteral("Status item button clicked"));
    // Asks again instead of using m_signedInMenu, which may date from the last time the menu
    // opened.
    if (!(m_actions.isLoggedIn && m_actions.isLoggedIn())) {
        run(m_actions.openSignIn);
        return;
    }
    // Without isQuickAccessShown the window counts as hidden, so a click shows it.
    if (m_actions.isQuickAccessShown && m_actions.isQuickAccessShown())
        run(m_actions.hideQuickAccess);
    else
        run(m_actions.showQuickAccess);
}

void TrayMenuService::openStatusBarWindow()
{
    if (movedToMain([](TrayMenuService &self) { self.openStatusBarWindow(); }))
        return;
    // Unlike a click on the icon, this neither checks the sign-in state nor hides a window that is
    // already shown.
    run(m_actions.showQuickAccess);
}

void TrayMenuService::onLoggedIn()
{
    if (movedToMain([](TrayMenuService &self) { self.onLoggedIn(); }))
        return;
    // Holds until the next opening, when the aboutToShow handler asks isLoggedIn again.
    m_signedInMenu = true;
    rebuildMenu();
}

void TrayMenuService::onLoggedOut()
{
    if (movedToMain([](TrayMenuService &self) { self.onLoggedOut(); }))
        return;
    m_signedInMenu = false;
    rebuildMenu();
}

void TrayMenuService::onConnectionStatusUpdated(XQVPNConnectionState state)
{
    if (movedToMain([state](TrayMenuService &self) { self.onConnectionStatusUpdated(state); }))
        return;
    log().info(QStringLiteral("onConnectionStatusUpdated... by state ") + xqVPNConnectionStateName(state));
    // Stored even while the attention mark hides it, because updateIcon() works from the stored
    // values.
    m_state = state;
    updateIcon();
}

void TrayMenuService::setNeedsAttention(bool needsAttention)
{
    if (movedToMain([needsAttention](TrayMenuService &self) { self.setNeedsAttention(needsAttention); }))
        return;
    m_needsAttention = needsAttention;
    // Clearing the mark brings back the icon of the latest state: if connected arrived meanwhile,
    // the connected icon appears now.
    updateIcon();
}

void TrayMenuService::onAuthErrorRecieved()
{
    // Only logs, so it stays on the caller's thread.
    log().info(QStringLiteral("MenuService: - onAuthErrorRecieved()"));
}

void TrayMenuService::settingsTapped()
{
    if (movedToMain([](TrayMenuService &self) { self.settingsTapped(); }))
        return;
    run(m_actions.openSettings);
}

// The quick-access window's sign-in progress, posture and gateway rows and location lists are
// not built yet: nothing in the tray shows them.
void TrayMenuService::onExtendedAuthSucceed() {}
// Empty bodies touch no Qt object, so they need no movedToMain(); one that starts to change the
// menu or icon does.
void TrayMenuService::dpcStatusUpdated() {}
void TrayMenuService::swgStatusUpdated() {}
void TrayMenuService::updateIPAddress(const ZQPublicIPInfo &) {}
void TrayMenuService::reloadLastUsedLocations() {}
