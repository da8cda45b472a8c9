/*
 * Holds the two menus and connects them to the daemon model, the ticker and the delegate. Model
 * signals are turned into calls to the virtual hooks, through which a subclass changes its items;
 * taps go the other way, to the delegate. The last state, address, time and upgrade flag are
 * remembered so that the menu can be drawn again after a language change. A subclass first adds
 * its items and then calls followDaemon(), which draws at once.
 */
#include "ui/tray/TrayMenuController.h"

#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/DaemonModel.h"
#include "ui/tray/LocationMenu.h"

#include <QAction>
#include <QMenu>

// The menus have no parent, so the destructor deletes them. No hook is called here, because the
// subclass and its items do not exist yet.
TrayMenuController::TrayMenuController(const QString &menuName, MenuControllerDataSource *dataSource,
                                       MenuControllerDelegate *delegate, DaemonModel &model,
                                       linguaset::Localizer &localizer, NotificationCenter *ticker,
                                       QObject *parent)
    : QObject(parent), m_dataSource(dataSource), m_delegate(delegate), m_model(model), m_localizer(localizer),
      m_ticker(ticker), m_loggedInMenu(new QMenu), m_loggedOutMenu(new QMenu)
{
    const auto onLocation = [this](QAction *item) { onLocationItemSelected(item); };
    m_loggedInMenu->setObjectName(menuName + QStringLiteral("ForLoggedInState"));
    m_loggedOutMenu->setObjectName(menuName + QStringLiteral("ForLoggedOutState"));
    m_publicList = new LocationListMenu(onLocation, m_loggedInMenu);
    m_privateList = new LocationListMenu(onLocation, m_loggedInMenu);
    m_favoritesList = new LocationListMenu(onLocation, m_loggedInMenu);
    m_publicList->setObjectName(QStringLiteral("publicListItem"));
    m_privateList->setObjectName(QStringLiteral("privateListItem"));
    m_favoritesList->setObjectName(QStringLiteral("favoritesListItem"));
}

TrayMenuController::~TrayMenuController()
{
    // Ends the language notices before the menus go, so that none arrives for deleted items.
    stopObserveLocalization();
    delete m_loggedInMenu;
    delete m_loggedOutMenu;
}

void TrayMenuController::followDaemon()
{
    connect(&m_model, &DaemonModel::connectionStateChanged, this, [this](XQVPNConnectionState state) {
        // Stored before drawing, because the other handlers and showStateAgain() decide by
        // m_shownState.
        m_shownState = state;
        showConnectionState(state);
    });
    // "Connected to" names the location in use.
    connect(&m_model, &DaemonModel::currentLocationChanged, this, [this] {
        if (m_shownState == XQVPNConnectionState::connected)
            showConnectionState(m_shownState);
    });
    connect(&m_model, &DaemonModel::locationsChanged, this, [this] {
        showLocationLists();
        showLastUsedLocations();
    });
    // Every sign-in the model sees, whichever road brought it (a daemon back signed in).
    connect(&m_model, &DaemonModel::loggedInChanged, this, [this](bool loggedIn) {
        if (loggedIn)
            onLoggedIn();
    });
    // The address is asked for when the menu opens while connected, as the panel does.
    connect(m_loggedInMenu, &QMenu::aboutToShow, this, [this] {
        // The aboutToShow signal asks for an address only when an answer could be shown:
        // connected, daemon reachable and a delegate present.
        if (m_shownState == XQVPNConnectionState::connected && !m_daemonGone && m_delegate)
            m_delegate->publicAddressWanted();
    });
    // While the daemon is gone no answer it gave before shows as the address of a tunnel.
    connect(&m_model, &DaemonModel::daemonReachableChanged, this,
            [this](bool reachable) { m_daemonGone = !reachable; });
    // A forced update takes the connect item and the locations, and gives them back as the
    // connection state has them.
    connect(&m_model, &DaemonModel::forcedUpdateAvailableChanged, this, [this] {
        // All three calls ask the data source about the forced upgrade again, so it must already
        // give the new answer when this signal arrives.
        showConnectionState(m_shownState);
        showLocationLists();
        showLastUsedLocations();
    });
    if (m_ticker) {
        // The time is followed only while the menu is open: a closed menu keeps no ticker running.
        connect(m_loggedInMenu, &QMenu::aboutToShow, this, [this] {
            // A token of 0 means not subscribed. A second aboutToShow without a hide in between
            // keeps the one observer instead of adding another.
            if (m_tickToken)
                return;
            m_tickToken = m_ticker->addObserver(
                QStringLiteral("tickTimeUpdated"), this, [this](const QVariantMap &userInfo) {
                    const QVariant time = userInfo.value(QStringLiteral("timeConnected"));
                    // A missing entry or one of another type, such as a number, is ignored rather
                    // than converted.
                    if (time.metaType() != QMetaType::fromType<QString>())
                        return;
                    // Runs the update in this object's thread, at once if the tick is already
                    // there. The state is tested inside the call, so a tick that waited in the
                    // queue while the connection ended is dropped.
                    QMetaObject::invokeMethod(this, [this, text = time.toString()] {
                        // A tick of a connection the menu does not show (the daemon is gone) is not shown.
                        if (m_shownState == XQVPNConnectionState::connected) {
                            m_shownTime = text;
                            showConnectedTime(text);
                        }
                    });
                });
        });
        connect(m_loggedInMenu, &QMenu::aboutToHide, this, [this] {
            if (m_tickToken)
                m_ticker->removeObserver(m_tickToken);
            // Back to 0, so the next opening subscribes again.
            m_tickToken = 0;
        });
    }
    // The signals report only later changes, so what the model already holds is read once here. If
    // it has no locations yet, the lists wait for locationsChanged.
    m_shownState = m_model.connectionState();
    showConnectionState(m_shownState);
    if (m_model.isLoggedIn())
        onLoggedIn();
    if (m_model.locations()) {
        showLocationLists();
        showLastUsedLocations();
    }
}

QAction *TrayMenuController::item(const QString &name) const
{
    // The signed-in menu is searched first, so a name used in both menus would find that one. This
    // is why the signed-out quit item is called "loggedOutQuitItem". Unknown names give null.
    if (auto *found = m_loggedInMenu->findChild<QAction *>(name))
        return found;
    return m_loggedOutMenu->findChild<QAction *>(name);
}

QAction *TrayMenuController::addItem(QMenu *menu, const char *name, Tap action)
{
    auto *entry = new QAction(menu);
    entry->setObjectName(QString::fromLatin1(name));
    // The entry passes itself as the sender, so the delegate can tell which item was tapped.
    if (action)
        connect(entry, &QAction::triggered, this, [this, entry, action] { (this->*action)(entry); });
    menu->addAction(entry);
    return entry;
}

QAction *TrayMenuController::addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QAction *TrayMenuController::addHeader(QMenu *menu, const char *name, LocationListMenu *list)
{
    // addMenu() returns the list's own menu action, so hiding the header hides the whole submenu
    // entry. Header and list carry separate names, such as "publicHeaderItem" and
    // "publicListItem".
    QAction *header = menu->addMenu(list);
    header->setObjectName(QString::fromLatin1(name));
    return header;
}

void TrayMenuController::onLocationItemSelected(QObject *sender)
{
    // An item that carries no location is ignored.
    const std::optional<ZQNetworkItem> location = locationmenu::locationOf(sender);
    if (location && m_delegate)
        m_delegate->locationSelected(*location);
}

void TrayMenuController::connectTap(QObject *sender)
{
    // The delegate is read at each tap, so one set later through setDelegate() serves the existing
    // items too. With none set, the tap does nothing; the other taps work alike.
    if (m_delegate)
        m_delegate->connectTapped(sender);
}

void TrayMenuController::signOutTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->signOutTapped(sender);
}

void TrayMenuController::supportTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->supportTapped(sender);
}

void TrayMenuController::settingsTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->settingsTapped(sender);
}

void TrayMenuController::minimizeTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->minimizeTapped(sender);
}

void TrayMenuController::showApplicationTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->showApplicationTapped(sender);
}

// The tray's only way to sign in.
void TrayMenuController::signInTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->signInTapped(sender);
}

void TrayMenuController::quitTap(QObject *sender)
{
    if (m_delegate)
        m_delegate->quitTapped(sender);
}

void TrayMenuController::showConnectionState(XQVPNConnectionState state)
{
    // Cleared first, so that the flag is set again only if this drawing ends in setUpgradeState().
    // A forced upgrade goes before every connection state, even connected.
    m_upgradeShown = false;
    if (m_dataSource && m_dataSource->isInForcedUpgradeState()) {
        setUpgradeState();
        return;
    }
    switch (state) {
    case XQVPNConnectionState::connected:
        setConnectedState();
        return;
    case XQVPNConnectionState::disconnected:
        setDisconnectedState();
        return;
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        break;
    }
    // Connecting, reconnecting and any value outside the enum end here.
    setConnectingState();
}

void TrayMenuController::showStateAgain()
{
    // Copies are taken before drawing, because showConnectionState() clears m_upgradeShown and
    // updateIPAddress() writes m_shownAddress.
    const bool upgrade = m_upgradeShown;
    const std::optional<ZQPublicIPInfo> address = m_shownAddress;
    const std::optional<QString> time = m_shownTime;
    showConnectionState(m_shownState);
    // Needed when setUpgradeState() was called directly while the data source reports no forced
    // upgrade: showConnectionState() alone would then drop the offer.
    if (upgrade)
        setUpgradeState();
    if (address)
        updateIPAddress(*address);
    // A time kept from an earlier connection is not written while another state is shown.
    if (time && m_shownState == XQVPNConnectionState::connected)
        showConnectedTime(*time);
}
