/*
 * Keeps one menu for the tray icon and mirrors into it either the signed-in or the signed-out
 * content menu. The constructor fills both contents with named items, and later code finds these
 * by name to change text, visibility or enabled state. showContent swaps the mirrored actions,
 * while eventFilter copies later additions and removals from the shown content. The state setters
 * rewrite the connect item and the information lines, and the reload methods refill the recent
 * entries and the location submenus from the data source.
 */
#include "ui/tray/DockMenuBarController.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/tray/LocationMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

#include <utility>

namespace {

const QString placeholder = QStringLiteral(" -----");

} // namespace

DockMenuBarController::DockMenuBarController(MenuControllerDataSource *dataSource,
                                             MenuControllerDelegate *delegate, DaemonModel &model,
                                             linguaset::Localizer &localizer, NotificationCenter *ticker,
                                             QObject *parent)
    : TrayMenuController(QStringLiteral("dockMenu"), dataSource, delegate, model, localizer, ticker, parent)
{
    using C = DockMenuBarController;

    // The order of these calls is the order on screen. The names are the keys that item() and
    // setText use later, so renaming one here means renaming it in each lookup.
    QMenu *in = m_loggedInMenu;
    addItem(in, "connectItem", &C::connectTap);
    addSeparator(in, "connectSeparator");
    addItem(in, "connectedItem", nullptr);
    addItem(in, "ipItem", nullptr);
    addItem(in, "timeConnectedItem", nullptr);
    addSeparator(in, "connectedSeparator");
    m_topSeparator = addSeparator(in, "topSeparator");
    addHeader(in, "privateHeaderItem", m_privateList);
    addHeader(in, "publicHeaderItem", m_publicList);
    addHeader(in, "favoritesHeaderItem", m_favoritesList);
    addSeparator(in, "groupedLocationsSeparator");
    addItem(in, "supportItem", &C::supportTap);
    addItem(in, "settingsItem", &C::settingsTap);
    addItem(in, "minimizeItem", &C::minimizeTap);
    // The tray has no Dock of its own around it: show and quit live in this menu too.
    addItem(in, "showItem", &C::showApplicationTap);
    addItem(in, "signOutItem", &C::signOutTap);
    addSeparator(in, "quitSeparator");
    addItem(in, "quitItem", &C::quitTap);

    addItem(m_loggedOutMenu, "signInItem", &C::signInTap);
    addSeparator(m_loggedOutMenu, "loggedOutSeparator");
    addItem(m_loggedOutMenu, "loggedOutQuitItem", &C::quitTap);

    // An empty submenu is not offered: each header stays hidden until reloadLocationLists finds
    // locations for it.
    for (const char *header : {"privateHeaderItem", "publicHeaderItem", "favoritesHeaderItem"})
        item(QString::fromLatin1(header))->setVisible(false);

    applyBaseTitles();
    m_dockMenu = new QMenu;
    m_dockMenu->setObjectName(QStringLiteral("dockMenu"));
    // The content opens and closes with the menu that shows it (the connected time follows it).
    connect(m_dockMenu, &QMenu::aboutToShow, this, [this] {
        // Remembers which content was open, because signing in or out can swap m_content while the
        // menu is still on screen.
        m_openedContent = m_content;
        Q_EMIT m_openedContent->aboutToShow();
    });
    connect(m_dockMenu, &QMenu::aboutToHide, this, [this] {
        // The hide signal goes to the content that got the show signal, even after a swap. The
        // pointer is cleared before the signal is sent, so a second hide finds nothing to notify.
        if (QMenu *opened = std::exchange(m_openedContent, nullptr))
            Q_EMIT opened->aboutToHide();
    });
    // Installed once the fixed items exist: showContent takes those over as a whole, and the
    // filter handles what comes or goes afterwards.
    m_loggedInMenu->installEventFilter(this);
    m_loggedOutMenu->installEventFilter(this);
    showContent(m_loggedOutMenu);
    // These lines only inform and cannot be clicked.
    for (const char *name : {"connectedItem", "timeConnectedItem", "ipItem"})
        item(QString::fromLatin1(name))->setEnabled(false);
    updateAppMode();
    startObserveLocalization(m_localizer);
    // Comes last because the state setters use the items, and several of them use the result of
    // item() without a null test.
    followDaemon();
}

DockMenuBarController::~DockMenuBarController()
{
    // eventFilter writes to m_dockMenu, so the filters come off before that menu is deleted;
    // actions removed during later teardown then no longer reach it. The menu has no parent and
    // has to be deleted here.
    m_loggedInMenu->removeEventFilter(this);
    m_loggedOutMenu->removeEventFilter(this);
    delete m_dockMenu;
}

// Actions are shared with the content menu, not copied, so a new text or enabled state set on an
// item shows in the tray menu without further work.
void DockMenuBarController::showContent(QMenu *content)
{
    // Set before the early return, because eventFilter compares against it even when the actions
    // already match.
    m_content = content;
    const QList<QAction *> wanted = content->actions();
    // The same actions in the same order need no rebuild, which spares a menu that may be open or
    // exported from being emptied and refilled.
    if (m_dockMenu->actions() == wanted)
        return;
    for (QAction *entry : m_dockMenu->actions())
        m_dockMenu->removeAction(entry);
    m_dockMenu->addActions(wanted);
}

bool DockMenuBarController::eventFilter(QObject *watched, QEvent *event)
{
    // Changes to the content that is not shown are skipped here; showContent reads its full action
    // list when its turn comes.
    if (watched != m_content)
        return false;
    if (event->type() == QEvent::ActionAdded) {
        auto *added = static_cast<QActionEvent *>(event);
        QAction *before = added->before();
        // Keeps the position of the new action. When it was appended, or its neighbour is not in
        // the mirrored menu, nullptr makes insertAction append it.
        m_dockMenu->insertAction(before && m_dockMenu->actions().contains(before) ? before : nullptr,
                                 added->action());
    } else if (event->type() == QEvent::ActionRemoved) {
        m_dockMenu->removeAction(static_cast<QActionEvent *>(event)->action());
    }
    // The content menu still has to process the event itself, so it is never swallowed.
    return false;
}

// A name without an item is ignored.
void DockMenuBarController::setText(const char *name, const QString &text)
{
    if (QAction *entry = item(QString::fromLatin1(name)))
        entry->setText(text);
}

void DockMenuBarController::updateLocale()
{
    applyBaseTitles();
    // The base titles alone would offer Connect while connected.
    showStateAgain();
}

void DockMenuBarController::applyBaseTitles()
{
    using K = LocalizationKey;
    setText("connectItem", m_localizer.text(K::connectLabel));
    setText("connectedItem", m_localizer.text(K::menuBarConnectedToManagementLabel));
    setText("ipItem", m_localizer.text(K::menuBarMenuIpAddressLabel));
    setText("timeConnectedItem", m_localizer.text(K::mainConnectionTimeConnected));
    setText("privateHeaderItem", m_localizer.text(K::networkGroupsPrivate));
    setText("publicHeaderItem", m_localizer.text(K::networkGroupsShared));
    setText("favoritesHeaderItem", m_localizer.text(K::menuBarQuickAccessLabel));
    setText("supportItem", m_localizer.text(K::settingsPageToolbarCustomSupportItemLabel));
    setText("settingsItem", m_localizer.text(K::settingsTitle));
    setText("signOutItem", m_localizer.text(K::signOutTitle));
    setText("minimizeItem", m_localizer.text(K::menuBarMenuMinimizeLabel));
    setText("showItem", m_localizer.text(K::menuBarShowAppLabel, {GlobalConstants::appProductName()}));
    setText("quitItem", m_localizer.text(K::quitTitle));
    setText("signInItem", m_localizer.text(K::signInButtonTitle));
    setText("loggedOutQuitItem", m_localizer.text(K::quitTitle));
}

void DockMenuBarController::onLoggedIn()
{
    showContent(m_loggedInMenu);
}

void DockMenuBarController::onLoggedOut()
{
    if (m_addedSeparator && m_loggedInMenu->actions().contains(m_addedSeparator.data())) {
        m_loggedInMenu->removeAction(m_addedSeparator);
        m_addedSeparator->deleteLater();
    }
    m_addedSeparator.clear();
    showContent(m_loggedOutMenu);
}

// Resets the three information lines to label plus dashes and forgets the remembered address and
// time, so that neither outlives the line it was shown in.
void DockMenuBarController::setInformationPlaceholders()
{
    using K = LocalizationKey;
    // Keys that end in a blank ("IP address: ") take the dashes after that one blank.
    const auto line = [this](int key) -> QString {
        // With "IP address: " the loop leaves "IP address:", and the placeholder brings its own
        // blank: "IP address: -----". A label without a trailing blank gets the same spacing.
        QString text = m_localizer.text(key);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text + placeholder;
    };
    setText("connectedItem", line(K::mainViewConnectedToLabel));
    setText("timeConnectedItem", line(K::mainConnectionTimeConnected));
    setText("ipItem", line(K::menuBarMenuIpAddressLabel));
    m_shownAddress.reset();
    m_shownTime.reset();
}

void DockMenuBarController::setDisconnectedState()
{
    setText("connectItem", m_localizer.text(LocalizationKey::connectLabel));
    // Connecting is always allowed; Always-On only forbids the disconnect.
    item(QStringLiteral("connectItem"))->setEnabled(true);
    setInformationPlaceholders();
}

void DockMenuBarController::setConnectingState()
{
    setText("connectItem", m_localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel));
    // Here the item disconnects, so the data source may forbid it; with no data source it is
    // disabled too.
    item(QStringLiteral("connectItem"))->setEnabled(m_dataSource && m_dataSource->isDisconnectEnabled());
}

void DockMenuBarController::setConnectedState()
{
    // Connecting and connected offer the same Disconnect item under the same permission; only the
    // location line differs.
    setConnectingState();
    const std::optional<ZQNetworkItem> current = m_dataSource ? m_dataSource->currentNetwork() : std::nullopt;
    // With no current network the line ends in "N/A" rather than in a bare label.
    setText("connectedItem", m_localizer.text(LocalizationKey::mainViewConnectedToLabel) + QLatin1Char(' ') +
                                 (current ? locationmenu::title(*current) : QStringLiteral("N/A")));
}

void DockMenuBarController::setUpgradeState()
{
    setText("connectItem", m_localizer.text(LocalizationKey::upgradeTitle));
    item(QStringLiteral("connectItem"))->setEnabled(true);
    setInformationPlaceholders();
    m_upgradeShown = true;
}

void DockMenuBarController::updateIPAddress(const ZQPublicIPInfo &info)
{
    // An answer that comes after the daemon went is nobody's to vouch for: the menu keeps its
    // placeholder until the daemon is back.
    if (m_daemonGone)
        return;
    m_shownAddress = info;
    // No blank is added here because the address label brings its own, unlike the time label
    // below.
    setText("ipItem", m_localizer.text(LocalizationKey::menuBarMenuIpAddressLabel) +
                          daemontext::menuText(info.ipAddress));
}

void DockMenuBarController::updateConnectedTime(const QString &time)
{
    setText("timeConnectedItem",
            m_localizer.text(LocalizationKey::mainConnectionTimeConnected) + QLatin1Char(' ') + time);
}

// Exactly one of the two items is visible: minimise in full mode, or without a data source, and
// show in tray-only mode.
void DockMenuBarController::updateAppMode()
{
    const bool agent = m_dataSource && m_dataSource->isAppInUserAgentMode();
    item(QStringLiteral("minimizeItem"))->setVisible(!agent);
    item(QStringLiteral("showItem"))->setVisible(agent);
}

void DockMenuBarController::reloadLastUsedLocations()
{
    const QList<ZQNetworkItem> recent =
        m_dataSource ? m_dataSource->lastUsedLocations() : QList<ZQNetworkItem>();
    QMenu *menu = m_loggedInMenu;
    // actions() returns a copy of the list, so removing entries from the menu does not disturb the
    // loop.
    for (QAction *entry : menu->actions()) {
        if (entry->property("tag").toInt() == recentLocationTag) {
            menu->removeAction(entry);
            // Deletion waits for the event loop, since a reload may be running inside this very
            // item's triggered signal.
            entry->deleteLater();
        }
    }
    if (recent.isEmpty()) {
        // The top separator goes for good with the first empty list.
        if (m_topSeparator && menu->actions().contains(m_topSeparator.data())) {
            menu->removeAction(m_topSeparator);
            delete m_topSeparator.data();
        }
        m_topSeparator.clear();
        return;
    }
    // Read after the old recent entries are gone, so the neighbour of connectedSeparator is an
    // item that stays. If nothing follows the separator, before is null and the entries are
    // appended.
    const QList<QAction *> entries = menu->actions();
    const qsizetype index = entries.indexOf(item(QStringLiteral("connectedSeparator")));
    QAction *before = index + 1 < entries.size() ? entries.at(index + 1) : nullptr;
    // A missing data source gave an empty list and returned above, so the pointer is set from here
    // on.
    const bool enabled = !m_dataSource->isInForcedUpgradeState();
    const auto onLocation = [this](QAction *entry) { onLocationItemSelected(entry); };
    // Each goes to the same place, right under the connection lines: the list shows reversed.
    for (const ZQNetworkItem &location : recent) {
        QAction *entry = locationmenu::makeItem(location, enabled, menu, onLocation);
        entry->setProperty("tag", recentLocationTag);
        menu->insertAction(before, entry);
        // The next entry goes above this one: A, B, C before item X gives A X, then B A X, then C
        // B A X.
        before = entry;
    }
}

void DockMenuBarController::reloadLocationLists()
{
    if (!m_dataSource)
        return;
    const bool enabled = !m_dataSource->isInForcedUpgradeState();
    // A header is visible exactly when its list has locations, while the submenu is refilled in
    // either case so that no old entries remain.
    const auto fill = [this, enabled](LocationListMenu *list, const char *header,
                                      const QList<ZQNetworkItem> &locations) {
        item(QString::fromLatin1(header))->setVisible(!locations.isEmpty());
        list->setLocations(locations, enabled);
    };
    fill(m_publicList, "publicHeaderItem", m_dataSource->publicLocations());
    fill(m_privateList, "privateHeaderItem", m_dataSource->privateLocations());
    fill(m_favoritesList, "favoritesHeaderItem", m_dataSource->favoriteLocations());
}
