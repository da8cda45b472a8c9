/*
 * Tests DockMenuBarController and the location menus it fills without a real tray. A fake data
 * source holds the answers the controller asks for, a recording delegate logs which items were
 * triggered, and one DaemonModel, shared by the tests, has its signals emitted by hand. State gets
 * in either through direct setters such as setConnectedState or through those model signals, and
 * the result is read back from the named actions. Expected titles come from the same Localizer the
 * menus use, so they depend on the language set at the moment they are looked up.
 */
#include "TrayDoubles.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "support/TestEnvironment.h"
#include "ui/kit/assets/LocationFlag.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/LocationMenu.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(XQVPNConnectionState)

namespace {

// Looks the text up in the language that is set at the time of the call, so an expectation written
// after setLanguage is in the new language.
QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// Visible items of a menu by name (separators as "-"), location items by their text.
QStringList shown(QMenu *menu)
{
    QStringList names;
    for (QAction *item : menu->actions()) {
        // Checked before the separator test, so hidden separators are left out of the list as
        // well.
        if (!item->isVisible())
            continue;
        if (item->isSeparator())
            names << QStringLiteral("-");
        else
            names << (item->objectName().isEmpty() ? item->text() : item->objectName());
    }
    return names;
}

// Numbers run from 0, so locations(3, "P") gives P0, P1 and P2. Tests rely on this when they
// trigger an item by index and expect its id.
QList<ZQNetworkItem> locations(int count, const QString &prefix = QStringLiteral("L"))
{
    QList<ZQNetworkItem> list;
    for (int i = 0; i < count; ++i)
        list << location(prefix + QString::number(i));
    return list;
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_model = std::make_unique<DaemonModel>(daemonlink::DaemonLinkHub::shared());
    }
    // Runs after each test, also after one that failed, so a test that stops while the language is
    // German does not change the titles the next one sees.
    void cleanup() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    // --- the Dock menu (the tray's context menu) ---------------------------------------------------

    // The tray icon keeps one menu (it exports the menu it holds over D-Bus): a sign-in change
    // swaps what that menu shows, and items added to or removed from the shown content follow.
    void dockSignInSwapsContent()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        QMenu *menu = dock.dockMenu();
        // Three menus are in play: the one the tray holds and two that own the signed-in and
        // signed-out content. The tray's menu must be neither of the others, or a swap would mean
        // handing out a different menu.
        QVERIFY(menu != dock.dockMenuForLoggedOutState() && menu != dock.dockMenuForLoggedInState());
        QCOMPARE(dock.shownContent(), dock.dockMenuForLoggedOutState());
        QCOMPARE(shown(menu), (QStringList{QStringLiteral("signInItem"), QStringLiteral("-"),
                                           QStringLiteral("loggedOutQuitItem")}));
        dock.onLoggedIn();
        QCOMPARE(dock.dockMenu(), menu);
        // These lists hold pointers, so equality means that both menus show the very same actions,
        // not copies with equal titles.
        QCOMPARE(menu->actions(), dock.dockMenuForLoggedInState()->actions());
        source.lastUsed = {location(QStringLiteral("A")), location(QStringLiteral("B"))};
        dock.reloadLastUsedLocations();
        QCOMPARE(menu->actions(), dock.dockMenuForLoggedInState()->actions());
        // Emptying the list takes away the two location items and the top separator too, and the
        // tray's menu must lose them at the same moment. A separator left behind would make the
        // two lists differ.
        source.lastUsed.clear();
        dock.reloadLastUsedLocations();
        QCOMPARE(menu->actions(), dock.dockMenuForLoggedInState()->actions());
        // item() gives null for a name that no longer exists, so code that looks up the top
        // separator has to check the result.
        QVERIFY(!dock.item(QStringLiteral("topSeparator")));
        dock.onLoggedOut();
        QCOMPARE(dock.dockMenu(), menu);
        QCOMPARE(menu->actions(), dock.dockMenuForLoggedOutState()->actions());
        // Changes to the content not shown stay out of the menu.
        source.lastUsed = {location(QStringLiteral("C"))};
        dock.reloadLastUsedLocations();
        QCOMPARE(shown(menu), (QStringList{QStringLiteral("signInItem"), QStringLiteral("-"),
                                           QStringLiteral("loggedOutQuitItem")}));
        dock.item(QStringLiteral("signInItem"))->trigger();
        QCOMPARE(log.calls, QStringList{QStringLiteral("signInTapped signInItem")});
    }

    void dockStates_data()
    {
        // The states are applied in order, so a row can check what an earlier state leaves behind
        // in the menu.
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("disconnectEnabled");
        QTest::addColumn<QString>("connectTitle");
        QTest::addColumn<bool>("connectEnabled");
        QTest::addColumn<QString>("connectedLine");
        // The source has no current location in these rows. That gives "N/A" once connected has
        // been set, and dashes where it has not or where a later state has reset the line.
        const QString dashes = text(LocalizationKey::mainViewConnectedToLabel) + QStringLiteral(" -----");
        const QString na = text(LocalizationKey::mainViewConnectedToLabel) + QStringLiteral(" N/A");
        const QString disconnect = text(LocalizationKey::connectButtonStatusDisconnectLabel);
        QTest::newRow("disconnected") << QStringList{QStringLiteral("disconnected")} << true
                                      << text(LocalizationKey::connectLabel) << true << dashes;
        QTest::newRow("connecting") << QStringList{QStringLiteral("connecting")} << true << disconnect << true
                                    << dashes;
        QTest::newRow("connected") << QStringList{QStringLiteral("connected")} << true << disconnect << true
                                   << na;
        // With disconnecting not allowed, the item keeps its Disconnect title but cannot be
        // clicked, and this already holds while connecting.
        QTest::newRow("Always-On connecting")
            << QStringList{QStringLiteral("connecting")} << false << disconnect << false << dashes;
        QTest::newRow("Always-On connected")
            << QStringList{QStringLiteral("connected")} << false << disconnect << false << na;
        // Mended: connecting is always allowed once disconnected again.
        QTest::newRow("Always-On connected, then disconnected")
            << QStringList{QStringLiteral("connected"), QStringLiteral("disconnected")} << false
            << text(LocalizationKey::connectLabel) << true << dashes;
        QTest::newRow("upgrade") << QStringList{QStringLiteral("upgrade")} << true
                                 << text(LocalizationKey::upgradeTitle) << true << dashes;
        // Connecting leaves the location line alone: here it keeps the "N/A" from the connected
        // state, while the plain "connecting" row keeps its starting dashes.
        QTest::newRow("connected, then connecting")
            << QStringList{QStringLiteral("connected"), QStringLiteral("connecting")} << true << disconnect
            << true << na;
        // The upgrade replaces the Disconnect title, so the item can be clicked although
        // disconnecting is not allowed, and the location line goes back to dashes.
        QTest::newRow("Always-On connected, then upgrade")
            << QStringList{QStringLiteral("connected"), QStringLiteral("upgrade")} << false
            << text(LocalizationKey::upgradeTitle) << true << dashes;
    }

    void dockStates()
    {
        QFETCH(QStringList, states);
        QFETCH(bool, disconnectEnabled);
        QFETCH(QString, connectTitle);
        QFETCH(bool, connectEnabled);
        QFETCH(QString, connectedLine);
        CallLog log;
        FakeDataSource source;
        source.disconnectEnabled = disconnectEnabled;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        // Any word other than the three tested here means disconnected, so a misspelt state in a
        // row would silently run as that.
        for (const QString &state : states) {
            if (state == QLatin1String("connected"))
                dock.setConnectedState();
            else if (state == QLatin1String("connecting"))
                dock.setConnectingState();
            else if (state == QLatin1String("upgrade"))
                dock.setUpgradeState();
            else
                dock.setDisconnectedState();
        }
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), connectTitle);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->isEnabled(), connectEnabled);
        QCOMPARE(dock.item(QStringLiteral("connectedItem"))->text(), connectedLine);
        // These lines only inform, so they stay disabled in whatever state the row ends.
        for (const char *name : {"connectedItem", "ipItem", "timeConnectedItem"})
            QVERIFY(!dock.item(QString::fromLatin1(name))->isEnabled());
    }

    // Connected: the location line names the current location, the address and time lines
    // carry their values.
    void dockConnectedLines()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        dock.setConnectedState();
        QCOMPARE(dock.item(QStringLiteral("connectedItem"))->text(),
                 text(LocalizationKey::mainViewConnectedToLabel) + QStringLiteral(" N/A"));
        // The location is read from the source when the state is set, so the same call as before
        // now gives a name in place of "N/A".
        source.current = location(QStringLiteral("de"));
        dock.setConnectedState();
        QCOMPARE(dock.item(QStringLiteral("connectedItem"))->text(),
                 text(LocalizationKey::mainViewConnectedToLabel) + QStringLiteral(" Location de"));
        dock.updateIPAddress(ZQPublicIPInfo(QStringLiteral("203.0.113.9")));
        // The address follows its label directly, while the location and time lines put a space
        // after theirs.
        QCOMPARE(dock.item(QStringLiteral("ipItem"))->text(),
                 text(LocalizationKey::menuBarMenuIpAddressLabel) + QStringLiteral("203.0.113.9"));
        dock.updateConnectedTime(QStringLiteral("00:01:02"));
        QCOMPARE(dock.item(QStringLiteral("timeConnectedItem"))->text(),
                 text(LocalizationKey::mainConnectionTimeConnected) + QStringLiteral(" 00:01:02"));
        for (const char *name : {"connectedItem", "ipItem", "timeConnectedItem"})
            QVERIFY(!dock.item(QString::fromLatin1(name))->isEnabled());
    }

    // A, B, C show as C, B, A right under the connection lines; a reload replaces them; an empty
    // list removes the top separator for good.
    void dockRecentLocations()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        source.lastUsed = {location(QStringLiteral("A")), location(QStringLiteral("B")),
                           location(QStringLiteral("C"))};
        // Reloaded twice on purpose: if the second call added to the first, the count of tagged
        // items below would be 6 and not 3.
        dock.reloadLastUsedLocations();
        dock.reloadLastUsedLocations();
        const QList<QAction *> items = dock.dockMenuForLoggedInState()->actions();
        // Positions are taken relative to this separator, so the test does not depend on how many
        // items stand above it.
        const qsizetype at = items.indexOf(dock.item(QStringLiteral("connectedSeparator")));
        QCOMPARE(items.at(at + 1)->text(), QStringLiteral("Location C"));
        QCOMPARE(items.at(at + 2)->text(), QStringLiteral("Location B"));
        QCOMPARE(items.at(at + 3)->text(), QStringLiteral("Location A"));
        QCOMPARE(items.at(at + 4), dock.item(QStringLiteral("topSeparator")));
        int tagged = 0;
        // The comparison yields 0 or 1, so the sum is the number of items carrying the tag.
        for (QAction *item : items)
            tagged += item->property("tag").toInt() == DockMenuBarController::recentLocationTag;
        QCOMPARE(tagged, 3);
        items.at(at + 1)->trigger();
        QCOMPARE(log.calls, QStringList{QStringLiteral("locationSelected C")});

        source.lastUsed.clear();
        dock.reloadLastUsedLocations();
        QVERIFY(!dock.item(QStringLiteral("topSeparator")));
        source.lastUsed = {location(QStringLiteral("D"))};
        // The flag is set before the reload because the reload decides whether an item is enabled.
        // D still lands directly under the connection lines, so its place does not depend on the
        // top separator, which is gone by now.
        source.forcedUpgrade = true;
        dock.reloadLastUsedLocations();
        const QList<QAction *> after = dock.dockMenuForLoggedInState()->actions();
        const qsizetype sep = after.indexOf(dock.item(QStringLiteral("connectedSeparator")));
        QCOMPARE(after.at(sep + 1)->text(), QStringLiteral("Location D"));
        QVERIFY(!after.at(sep + 1)->isEnabled());
        QVERIFY(!dock.item(QStringLiteral("topSeparator")));
    }

    void dockLocationLists()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        // The public list is left empty, so its header must be hidden, while a single favorite is
        // enough to show that one.
        source.privateList = locations(3, QStringLiteral("P"));
        source.favorites = locations(1, QStringLiteral("F"));
        dock.reloadLocationLists();
        QVERIFY(!dock.item(QStringLiteral("publicHeaderItem"))->isVisible());
        QVERIFY(dock.item(QStringLiteral("privateHeaderItem"))->isVisible());
        QVERIFY(dock.item(QStringLiteral("favoritesHeaderItem"))->isVisible());
        dock.privateListItem()->buildIfNeeded();
        QCOMPARE(dock.privateListItem()->actions().size(), 3);
        // A reload followed by another build must replace the items: 3 again, not 6.
        dock.reloadLocationLists();
        dock.privateListItem()->buildIfNeeded();
        QCOMPARE(dock.privateListItem()->actions().size(), 3);
        dock.privateListItem()->actions().at(2)->trigger();
        QCOMPARE(log.calls, QStringList{QStringLiteral("locationSelected P2")});
        // Only the recent locations carry the tag. If list items had it too, code that finds the
        // recent ones by tag would also pick these up.
        for (QAction *item : dock.privateListItem()->actions())
            QVERIFY(item->property("tag").isNull());
    }

    // Under a forced upgrade every location item is disabled; once it ends a reload enables them.
    void dockLocationListsUnderForcedUpgrade()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        source.publicList = locations(2);
        source.forcedUpgrade = true;
        dock.reloadLocationLists();
        QVERIFY(dock.item(QStringLiteral("publicHeaderItem"))->isVisible());
        QVERIFY(!dock.item(QStringLiteral("privateHeaderItem"))->isVisible());
        QVERIFY(!dock.item(QStringLiteral("favoritesHeaderItem"))->isVisible());
        dock.publicListItem()->buildIfNeeded();
        QCOMPARE(dock.publicListItem()->actions().size(), 2);
        for (QAction *item : dock.publicListItem()->actions())
            QVERIFY(!item->isEnabled());
        // The items were made under the old answer, so the lists are reloaded before the items are
        // expected to be enabled.
        source.forcedUpgrade = false;
        dock.reloadLocationLists();
        dock.publicListItem()->buildIfNeeded();
        for (QAction *item : dock.publicListItem()->actions())
            QVERIFY(item->isEnabled());
        dock.publicListItem()->actions().at(1)->trigger();
        QCOMPARE(log.calls, QStringList{QStringLiteral("locationSelected L1")});
    }

    // The menu follows the model's forced update as it follows the connection state: offered, the
    // first item is the upgrade and the locations are disabled; withdrawn, the first item says what
    // a click does for the connection state, and the locations are enabled again.
    void dockFollowsTheForcedUpdate_data()
    {
        QTest::addColumn<XQVPNConnectionState>("state");
        // A key is passed and not a text, so the title is looked up only when the test compares
        // it.
        QTest::addColumn<int>("titleKey");
        QTest::newRow("connected") << XQVPNConnectionState::connected
                                   << int(LocalizationKey::connectButtonStatusDisconnectLabel);
        // Reconnecting has the same title as connected, since a click would end the connection in
        // both cases.
        QTest::newRow("reconnecting")
            << XQVPNConnectionState::reconnecting << int(LocalizationKey::connectButtonStatusDisconnectLabel);
        QTest::newRow("disconnected")
            << XQVPNConnectionState::disconnected << int(LocalizationKey::connectLabel);
    }

    void dockFollowsTheForcedUpdate()
    {
        QFETCH(XQVPNConnectionState, state);
        QFETCH(int, titleKey);
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        source.current = location(QStringLiteral("de"));
        source.publicList = locations(2);
        source.lastUsed = {location(QStringLiteral("A"))};
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        // The state is given before the update is offered, so the controller has something to
        // return to once the offer is withdrawn.
        Q_EMIT m_model->connectionStateChanged(state);
        // Counts the enabled location items in both places where they occur: the public list,
        // built if it has to be, and the tagged recent ones in the signed-in menu. With two public
        // locations and one recent, that is 3 when all are enabled and 0 under the forced update.
        const auto enabledLocations = [&dock] {
            dock.publicListItem()->buildIfNeeded();
            QList<QAction *> items = dock.publicListItem()->actions();
            for (QAction *item : dock.dockMenuForLoggedInState()->actions()) {
                if (item->property("tag").toInt() == DockMenuBarController::recentLocationTag)
                    items << item;
            }
            return std::count_if(items.begin(), items.end(), [](QAction *item) { return item->isEnabled(); });
        };

        // The source changes before the signal goes out, so whatever the controller asks for while
        // handling the signal already gets the new answer. The same order is used for the
        // withdrawal below.
        source.forcedUpgrade = true;
        Q_EMIT m_model->forcedUpdateAvailableChanged(true);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), text(LocalizationKey::upgradeTitle));
        QCOMPARE(enabledLocations(), 0);
        // A state change under the forced update keeps the upgrade offer.
        Q_EMIT m_model->connectionStateChanged(state);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), text(LocalizationKey::upgradeTitle));

        source.forcedUpgrade = false;
        Q_EMIT m_model->forcedUpdateAvailableChanged(false);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), text(titleKey));
        // The title alone would not show that the item can be clicked again.
        QVERIFY(dock.item(QStringLiteral("connectItem"))->isEnabled());
        QCOMPARE(enabledLocations(), 3);
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::disconnected);
    }

    void dockActionsAndAppMode()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        // The source starts in user agent mode, where only "show" makes sense. After userAgent
        // turns false, updateAppMode() asks again and swaps the two items.
        QVERIFY(!dock.item(QStringLiteral("minimizeItem"))->isVisible());
        QVERIFY(dock.item(QStringLiteral("showItem"))->isVisible());
        source.userAgent = false;
        dock.updateAppMode();
        QVERIFY(dock.item(QStringLiteral("minimizeItem"))->isVisible());
        QVERIFY(!dock.item(QStringLiteral("showItem"))->isVisible());
        // trigger() also works on an item that is not visible: showItem is hidden by now, yet its
        // call is expected in the log. The two quit items have different names but lead to the
        // same delegate call.
        for (const char *name : {"connectItem", "supportItem", "settingsItem", "minimizeItem", "showItem",
                                 "signOutItem", "quitItem", "loggedOutQuitItem"})
            dock.item(QString::fromLatin1(name))->trigger();
        QCOMPARE(
            log.calls,
            (QStringList{
                QStringLiteral("connectTapped connectItem"), QStringLiteral("supportTapped supportItem"),
                QStringLiteral("settingsTapped settingsItem"), QStringLiteral("minimizeTapped minimizeItem"),
                QStringLiteral("showApplicationTapped showItem"), QStringLiteral("signOutTapped signOutItem"),
                QStringLiteral("quitTapped quitItem"), QStringLiteral("quitTapped loggedOutQuitItem")}));
    }

    void languageChangeKeepsTheState_data()
    {
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<bool>("upgrade");
        // Keys and not texts, because this table is filled before the test switches the language;
        // a text stored here would still be in the old one.
        QTest::addColumn<int>("connectKey");
        using S = XQVPNConnectionState;
        QTest::newRow("connected") << S::connected << false
                                   << int(LocalizationKey::connectButtonStatusDisconnectLabel);
        QTest::newRow("connecting") << S::connecting << false
                                    << int(LocalizationKey::connectButtonStatusDisconnectLabel);
        QTest::newRow("disconnected") << S::disconnected << false << int(LocalizationKey::connectLabel);
        QTest::newRow("upgrade offered") << S::disconnected << true << int(LocalizationKey::upgradeTitle);
    }

    // A language change retitles both menus (signed in and out) and shows what they showed before in the new
    // language: the connect item never offers the opposite of what it does.
    void languageChangeKeepsTheState()
    {
        QFETCH(XQVPNConnectionState, state);
        QFETCH(bool, upgrade);
        QFETCH(int, connectKey);
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        source.current = location(QStringLiteral("de"));
        // A ticker of its own is handed to the controller, so the posts in this test reach no
        // other observer.
        NotificationCenter ticker;
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared(), &ticker);
        // Connecting is sent first in every row, so connected and disconnected arrive as a change
        // from it.
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::connecting);
        Q_EMIT m_model->connectionStateChanged(state);
        // Set directly and not through the model, so this row checks that a language change keeps
        // an upgrade title which the connection state alone would not give.
        if (upgrade)
            dock.setUpgradeState();
        const ZQPublicIPInfo address(QStringLiteral("203.0.113.24"));
        dock.updateIPAddress(address);
        // The menu follows the time while it is open; closed, it keeps the time it showed.
        Q_EMIT dock.dockMenuForLoggedInState()->aboutToShow();
        ticker.post(QStringLiteral("tickTimeUpdated"),
                    {{QStringLiteral("timeConnected"), QStringLiteral("00:01:02")}});
        // Runs any queued delivery of the tick now, before aboutToHide ends the observation.
        QCoreApplication::processEvents();
        Q_EMIT dock.dockMenuForLoggedInState()->aboutToHide();

        // From here on text() answers in German, so the comparisons below fail for an item that
        // kept its English title.
        linguaset::Localizer::shared().setLanguage(QStringLiteral("de"));
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), text(connectKey));
        QCOMPARE(dock.item(QStringLiteral("ipItem"))->text(),
                 text(LocalizationKey::menuBarMenuIpAddressLabel) + address.ipAddress);
        const bool connected = state == XQVPNConnectionState::connected;
        if (state != XQVPNConnectionState::connecting)
            QVERIFY(dock.item(QStringLiteral("connectedItem"))
                        ->text()
                        .startsWith(text(LocalizationKey::mainViewConnectedToLabel)));
        // Only the connected row took the tick, so only there may the time be present after
        // retitling. In the other rows the line never held it and the language change must not
        // bring it in.
        QCOMPARE(dock.item(QStringLiteral("timeConnectedItem"))->text().endsWith(QStringLiteral("00:01:02")),
                 connected);
        QCOMPARE(dock.item(QStringLiteral("signOutItem"))->text(), text(LocalizationKey::signOutTitle));
        QCOMPARE(dock.item(QStringLiteral("quitItem"))->text(), text(LocalizationKey::quitTitle));
        QCOMPARE(dock.item(QStringLiteral("loggedOutQuitItem"))->text(), text(LocalizationKey::quitTitle));
        // Written out and not looked up, so this check does not depend on the Localizer giving the
        // right answer to both sides.
        QCOMPARE(dock.item(QStringLiteral("showItem"))->text(), QStringLiteral("Orvel Quade Vyse anzeigen"));
        // If the German texts were missing and the lookup stayed English, the comparisons above
        // would hold without any retitling; this line rules that out.
        QVERIFY(text(LocalizationKey::quitTitle) != QStringLiteral("Quit"));
    }

    // The Dock menu follows the model's state and current location, and the lists when the
    // locations change.
    void dockFollowsTheModel()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        // No setter is called in this test: the changes arrive through the signals the controller
        // connected to when it was built.
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::connected);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(),
                 text(LocalizationKey::connectButtonStatusDisconnectLabel));
        // The source and the signal carry the same location, so the line comes out the same
        // whichever of them the controller reads.
        source.current = location(QStringLiteral("de"));
        Q_EMIT m_model->currentLocationChanged(source.current);
        QCOMPARE(dock.item(QStringLiteral("connectedItem"))->text(),
                 text(LocalizationKey::mainViewConnectedToLabel) + QStringLiteral(" Location de"));
        source.publicList = locations(2);
        // The signal carries no model here, yet two locations arrive: the controller takes the
        // lists from its data source and not from the argument, so null must be accepted.
        Q_EMIT m_model->locationsChanged(nullptr);
        QCOMPARE(dock.publicListItem()->locations().size(), 2);
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::disconnected);
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(), text(LocalizationKey::connectLabel));
    }

    void dockTicks_data()
    {
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<bool>("shown");
        using S = XQVPNConnectionState;
        const QVariantMap time{{QStringLiteral("timeConnected"), QStringLiteral("01:02:03")}};
        QTest::newRow("connected") << S::connected << time << true;
        // A QVariant could turn the number, and the byte array in the next row, into a string.
        // Both are still refused, so the value has to be a real string and convertible is not
        // enough.
        QTest::newRow("number") << S::connected << QVariantMap{{QStringLiteral("timeConnected"), 3723}}
                                << false;
        QTest::newRow("byte array") << S::connected
                                    << QVariantMap{{QStringLiteral("timeConnected"), QByteArray("01:02:03")}}
                                    << false;
        QTest::newRow("no key") << S::connected << QVariantMap{{QStringLiteral("time"), QStringLiteral("1")}}
                                << false;
        QTest::newRow("no user info") << S::connected << QVariantMap{} << false;
        // A ticker that has not stopped yet: the daemon is gone, or the tunnel is being rebuilt.
        QTest::newRow("disconnected") << S::disconnected << time << false;
        // The tick itself is valid in this row and the one above; the state alone keeps it off the
        // line.
        QTest::newRow("reconnecting") << S::reconnecting << time << false;
    }

    // The time line follows the ticker only while the model says connected, and only while the
    // menu is open: a closed menu does not observe it, so no ticker runs for it.
    void dockTicks()
    {
        QFETCH(XQVPNConnectionState, state);
        QFETCH(QVariantMap, userInfo);
        // This variable hides the shown() helper for the rest of the test.
        QFETCH(bool, shown);
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        NotificationCenter ticker;
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared(), &ticker);
        // Connected comes first, so the disconnected and reconnecting rows test leaving a
        // connection and not a menu that never had one.
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::connected);
        Q_EMIT m_model->connectionStateChanged(state);
        // Taken after the last state change and before the menu opens, so it is the text that a
        // refused tick must leave in place.
        const QString before = dock.item(QStringLiteral("timeConnectedItem"))->text();
        // The count goes from 0 to 1 when the menu opens and back to 0 when it closes. An observer
        // left over after closing would keep the ticker busy for a menu nobody sees.
        QCOMPARE(ticker.observerCount(QStringLiteral("tickTimeUpdated")), 0);
        Q_EMIT dock.dockMenuForLoggedInState()->aboutToShow();
        QCOMPARE(ticker.observerCount(QStringLiteral("tickTimeUpdated")), 1);
        ticker.post(QStringLiteral("tickTimeUpdated"), userInfo);
        QTRY_COMPARE(dock.item(QStringLiteral("timeConnectedItem"))->text(),
                     shown ? text(LocalizationKey::mainConnectionTimeConnected) + QStringLiteral(" 01:02:03")
                           : before);
        Q_EMIT dock.dockMenuForLoggedInState()->aboutToHide();
        QCOMPARE(ticker.observerCount(QStringLiteral("tickTimeUpdated")), 0);
    }

    // --- bad input ------------------------------------------------------------------------------

    // Ten thousand locations: the lists cost only the items they show, made with the list (a
    // tray host shows a submenu's arrow only for the items it holds), not again when it opens.
    void tenThousandLocationsStayResponsive()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());
        source.publicList = locations(10000);
        QElapsedTimer timer;
        timer.start();
        // Only the reload is timed; making the ten thousand locations is done before the timer
        // starts. If the limit is passed, the message gives the milliseconds it took.
        dock.reloadLocationLists();
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        // Nothing has asked for a build yet, so the reload itself must have made the items.
        QVERIFY(dock.publicListItem()->isBuilt());
        const QList<QAction *> made = dock.publicListItem()->actions();
        Q_EMIT dock.publicListItem()->aboutToShow();
        // The lists hold pointers, so equality proves that opening the menu kept the same actions
        // and did not make equal new ones.
        QCOMPARE(dock.publicListItem()->actions(), made);
        // Capped: the first locations and a disabled "more" item.
        QCOMPARE(dock.publicListItem()->actions().size(), LocationListMenu::maxItems + 1);
        QVERIFY(!dock.publicListItem()->actions().constLast()->isEnabled());
        // Indices start at 0, so the last real location is at maxItems - 1 and its id ends in that
        // same number. The "more" item follows it at index maxItems.
        dock.publicListItem()->actions().at(LocationListMenu::maxItems - 1)->trigger();
        QCOMPARE(log.calls,
                 QStringList{QStringLiteral("locationSelected L%1").arg(LocationListMenu::maxItems - 1)});
    }

    void oddNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shownText");
        // Qt reads a single ampersand in an action's text as the mark for a shortcut letter.
        // Doubling it makes the menu show "R&D".
        QTest::newRow("ampersand stays")
            << QStringLiteral("R&D") << QStringLiteral("rd") << QStringLiteral("R&&D");
        QTest::newRow("empty name: the id") << QString() << QStringLiteral("gw-7") << QStringLiteral("gw-7");
        // Spaces alone would leave a row with nothing to read, so a blank name is handled like an
        // empty one.
        QTest::newRow("blank name: the id")
            << QStringLiteral("   ") << QStringLiteral("gw-8") << QStringLiteral("gw-8");
        // With nothing to fall back on, the text stays empty and no name is invented.
        QTest::newRow("no name, no id") << QString() << QString() << QString();
    }

    void oddNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, shownText);
        ZQNetworkItem item;
        item.id = id;
        item.name = name;
        item.iconSource = QStringLiteral("/etc/passwd");
        QObject parent;
        QAction *entry = locationmenu::makeItem(item, true, &parent, {});
        QCOMPARE(entry->text(), shownText);
        // A file the location names is never read: the neutral globe stands in.
        QCOMPARE(entry->icon().pixmap(16, 16).toImage(),
                 locationflag::globe().icon().pixmap(16, 16).toImage());
        // The item carries the location itself, so the id comes back as it was given, even when it
        // is empty or the text shown came from it. An object without a location and a null pointer
        // both give an empty result, so callers must test it before reading through it.
        QCOMPARE(locationmenu::locationOf(entry)->id, id);
        QVERIFY(!locationmenu::locationOf(&parent));
        QVERIFY(!locationmenu::locationOf(nullptr));
    }

private:
    // Declared before the model, so the model is destroyed first and the environment is still
    // there while that happens.
    std::unique_ptr<TestEnvironment> m_env;
    // Told through its signals, as the link would.
    std::unique_ptr<DaemonModel> m_model;
};

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
