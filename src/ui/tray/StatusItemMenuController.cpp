/*
 * Builds the signed-in and signed-out menus once, then shows a connection state by hiding,
 * renaming and enabling the items already there. The base class follows the daemon model and calls
 * the state, time and list hooks implemented here. Items are found by object name, so the names
 * given in the constructor are the keys that the other methods depend on. Recent locations are the
 * exception: their entries are removed and made anew on each reload.
 */
#include "ui/tray/StatusItemMenuController.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/tray/LocationMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

StatusItemMenuController::StatusItemMenuController(MenuControllerDataSource *dataSource,
                                                   MenuControllerDelegate *delegate, DaemonModel &model,
                                                   linguaset::Localizer &localizer,
                                                   NotificationCenter *ticker, QObject *parent)
    : TrayMenuController(QStringLiteral("statusItemMenu"), dataSource, delegate, model, localizer, ticker,
                         parent)
{
    using C = StatusItemMenuController;

    QMenu *in = m_loggedInMenu;
    // The taps are protected in the base class, so C++ lets a subclass take their address only
    // through its own name, here C. The order of these calls is the order of the items in the
    // menu.
    addItem(in, "connectItem", &C::connectTap);
    addSeparator(in, "connectSeparator");
    // A null action leaves the item unconnected: these three lines only show information.
    addItem(in, "connectedItem", nullptr);
    addItem(in, "ipItem", nullptr);
    addItem(in, "timeConnectedItem", nullptr);
    addSeparator(in, "connectedSeparator");
    addItem(in, "disconnectItem", &C::connectTap);
    addSeparator(in, "disconnectSeparator");
    addSeparator(in, "topSeparator");
    addHeader(in, "privateHeaderItem", m_privateList);
    addHeader(in, "publicHeaderItem", m_publicList);
    addHeader(in, "favoritesHeaderItem", m_favoritesList);
    addSeparator(in, "groupedLocationsSeparator");
    addItem(in, "showItem", &C::showApplicationTap);
    addSeparator(in, "showSeparator");
    addItem(in, "supportItem", &C::supportTap);
    addItem(in, "settingsItem", &C::settingsTap);
    addSeparator(in, "settingsSeparator");
    addItem(in, "signOutItem", &C::signOutTap);
    addItem(in, "quitItem", &C::quitTap);

    addItem(m_loggedOutMenu, "signInItem", &C::signInTap);
    addSeparator(m_loggedOutMenu, "loggedOutSeparator");
    addItem(m_loggedOutMenu, "loggedOutQuitItem", &C::quitTap);

    // Headers stay hidden until their list has locations.
    for (const char *header : {"privateHeaderItem", "publicHeaderItem", "favoritesHeaderItem"})
        item(QString::fromLatin1(header))->setVisible(false);

    // Base titles come before the state is shown: localizeItems() writes the plain connect title,
    // which would overwrite an upgrade title set by followDaemon().
    localizeItems();
    updateAppMode();
    startObserveLocalization(m_localizer);
    // Last, because it shows the model's state at once: the hooks look up items by name and use
    // them without a null check. It can't run in the base constructor, where these overrides are
    // not yet in effect.
    followDaemon();
}

StatusItemMenuController::~StatusItemMenuController() = default;

// Puts every title back to its plain label, which drops the location name, address, time and
// upgrade title. updateLocale() therefore calls showStateAgain() right after it.
void StatusItemMenuController::localizeItems()
{
    using K = LocalizationKey;
    const auto set = [this](const char *name, int key) {
        item(QString::fromLatin1(name))->setText(m_localizer.text(key));
    };
    set("connectItem", K::connectLabel);
    set("connectedItem", K::menuBarConnectedToManagementLabel);
    set("ipItem", K::menuBarMenuIpAddressLabel);
    set("timeConnectedItem", K::mainConnectionTimeConnected);
    set("disconnectItem", K::connectButtonStatusDisconnectLabel);
    set("privateHeaderItem", K::networkGroupsPrivate);
    set("publicHeaderItem", K::networkGroupsShared);
    set("favoritesHeaderItem", K::menuBarQuickAccessLabel);
    item(QStringLiteral("showItem"))
        ->setText(m_localizer.text(K::menuBarShowAppLabel, {GlobalConstants::appProductName()}));
    set("supportItem", K::settingsPageToolbarCustomSupportItemLabel);
    set("settingsItem", K::settingsTitle);
    set("signOutItem", K::signOutTitle);
    set("quitItem", K::quitTitle);
    set("signInItem", K::signInButtonTitle);
    set("loggedOutQuitItem", K::quitTitle);
}

void StatusItemMenuController::setDisconnectedState()
{
    QAction *connect = item(QStringLiteral("connectItem"));
    connect->setVisible(true);
    // The text is set again because setUpgradeState() may have replaced it on this same item.
    connect->setText(m_localizer.text(LocalizationKey::connectLabel));
    for (const char *name :
         {"connectedItem", "ipItem", "timeConnectedItem", "connectedSeparator", "disconnectItem"})
        item(QString::fromLatin1(name))->setVisible(false);
}

void StatusItemMenuController::setUpgradeState()
{
    // The upgrade offer is the disconnected layout with another title, so the title has to be set
    // after this call. The flag lets showStateAgain() bring the offer back after a language
    // change.
    setDisconnectedState();
    item(QStringLiteral("connectItem"))->setText(m_localizer.text(LocalizationKey::upgradeTitle));
    m_upgradeShown = true;
}

void StatusItemMenuController::setConnectingState()
{
    item(QStringLiteral("connectItem"))->setVisible(false);
    for (const char *name : {"connectedItem", "ipItem", "timeConnectedItem", "connectedSeparator"})
        item(QString::fromLatin1(name))->setVisible(false);
    // Disconnect stays on offer during an attempt. It shares connectTap with the connect item, and
    // the delegate receives the tapped item as the sender.
    item(QStringLiteral("disconnectItem"))->setVisible(true);
    queueEnabling(false);
}

void StatusItemMenuController::setConnectedState()
{
    // Without a data source or a current network the line still appears, ending in "N/A".
    const std::optional<ZQNetworkItem> current = m_dataSource ? m_dataSource->currentNetwork() : std::nullopt;
    item(QStringLiteral("connectedItem"))
        ->setText(m_localizer.text(LocalizationKey::mainViewConnectedToLabel) + QLatin1Char(' ') +
                  (current ? locationmenu::title(*current) : QStringLiteral("N/A")));
    item(QStringLiteral("connectItem"))->setVisible(false);
    for (const char *name :
         {"connectedItem", "ipItem", "timeConnectedItem", "connectedSeparator", "disconnectItem"})
        item(QString::fromLatin1(name))->setVisible(true);
    queueEnabling(true);
}

// The data source is asked when the queued call runs, not when it is queued, so the answer is the
// one valid at that moment. Without a data source the disconnect item is disabled. When connected,
// the three information lines are greyed out as well.
void StatusItemMenuController::queueEnabling(bool connected)
{
    QPointer<StatusItemMenuController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, connected] {
            if (!self)
                return;
            const bool enabled = self->m_dataSource && self->m_dataSource->isDisconnectEnabled();
            self->item(QStringLiteral("disconnectItem"))->setEnabled(enabled);
            if (connected) {
                for (const char *name : {"connectedItem", "ipItem", "timeConnectedItem"})
                    self->item(QString::fromLatin1(name))->setEnabled(false);
            }
        },
        Qt::QueuedConnection);
}

void StatusItemMenuController::updateIPAddress(const ZQPublicIPInfo &info)
{
    // Kept so that showStateAgain() can write the address again after localizeItems() has reduced
    // the line to its label.
    m_shownAddress = info;
    item(QStringLiteral("ipItem"))
        ->setText(m_localizer.text(LocalizationKey::menuBarMenuIpAddressLabel) +
                  daemontext::menuText(info.ipAddress));
}

void StatusItemMenuController::updateConnectedTime(const QString &time)
{
    // Writes the text only. The value repeated after a language change is m_shownTime, which the
    // tick handler in the base class stores.
    item(QStringLiteral("timeConnectedItem"))
        ->setText(m_localizer.text(LocalizationKey::mainConnectionTimeConnected) + QLatin1Char(' ') + time);
}

void StatusItemMenuController::updateAppMode()
{
    // No data source counts as not being in agent mode, so the item and its separator are hidden
    // together.
    const bool agent = m_dataSource && m_dataSource->isAppInUserAgentMode();
    item(QStringLiteral("showItem"))->setVisible(agent);
    item(QStringLiteral("showSeparator"))->setVisible(agent);
}

void StatusItemMenuController::reloadLocationLists()
{
    // Without a data source the lists keep their present content. The check also covers
    // populateLocationsMenu(), which uses m_dataSource without testing it.
    if (!m_dataSource)
        return;
    populateLocationsMenu(m_publicList, item(QStringLiteral("publicHeaderItem")),
                          m_dataSource->publicLocations());
    populateLocationsMenu(m_privateList, item(QStringLiteral("privateHeaderItem")),
                          m_dataSource->privateLocations());
    populateLocationsMenu(m_favoritesList, item(QStringLiteral("favoritesHeaderItem")),
                          m_dataSource->favoriteLocations());
}

void StatusItemMenuController::populateLocationsMenu(LocationListMenu *menu, QAction *header,
                                                     const QList<ZQNetworkItem> &locations)
{
    // An empty list hides its header, so no empty submenu can be opened. During a forced upgrade
    // the list still shows, but its locations are passed on as not enabled.
    header->setVisible(!locations.isEmpty());
    menu->setLocations(locations, !m_dataSource->isInForcedUpgradeState());
}

void StatusItemMenuController::reloadLastUsedLocations()
{
    QMenu *menu = m_loggedInMenu;
    // actions() returns a copy, so removing entries does not disturb the loop. Fixed items have no
    // "tag" property, which reads as 0 and never equals recentLocationTag. deleteLater() keeps an
    // entry alive until control returns to the event loop, in case the reload was started by a tap
    // on it.
    for (QAction *entry : menu->actions()) {
        if (entry->property("tag").toInt() == recentLocationTag) {
            menu->removeAction(entry);
            entry->deleteLater();
        }
    }
    // Null on the first run, before any separator has been made.
    if (m_recentSeparator) {
        menu->removeAction(m_recentSeparator);
        m_recentSeparator->deleteLater();
    }

    const QList<ZQNetworkItem> recent =
        m_dataSource ? m_dataSource->lastUsedLocations() : QList<ZQNetworkItem>();
    const bool enabled = !(m_dataSource && m_dataSource->isInForcedUpgradeState());
    // Entries are stacked upwards from this separator. For a list A, B, C, A goes above it, B
    // above A and C above B, so the menu reads C, B, A from the top.
    QAction *below = item(QStringLiteral("disconnectSeparator"));
    const auto onLocation = [this](QAction *entry) { onLocationItemSelected(entry); };
    // Each new item goes directly above the one before: the last used comes first.
    for (const ZQNetworkItem &location : recent) {
        QAction *entry = locationmenu::makeItem(location, enabled, menu, onLocation);
        entry->setProperty("tag", recentLocationTag);
        menu->insertAction(below, entry);
        below = entry;
    }
    // Goes above the topmost entry and closes the block off from the disconnect item. With no
    // recent locations it is still inserted, and disconnectSeparator below it is hidden instead.
    m_recentSeparator = new QAction(menu);
    m_recentSeparator->setSeparator(true);
    m_recentSeparator->setObjectName(QStringLiteral("recentLocationsSeparator"));
    menu->insertAction(below, m_recentSeparator);
    item(QStringLiteral("disconnectSeparator"))->setVisible(!recent.isEmpty());
}
