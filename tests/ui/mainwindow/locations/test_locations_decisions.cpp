// The locations list's decision tables: click, connect button, row status on hover, the page's
// content after a reload or a search, header titles and the split-tunnelling indicator.

#include "support/LocationFixtures.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/mainwindow/locations/LocationsListDecisions.h"
#include "ui/models/LocationsModel.h"

#include <QtTest>

using State = XQVPNConnectionState;
using Status = NetworkCellStatusViewState;
using Click = locations::ClickOutcome;
using Button = locations::ConnectButtonOutcome;
using Content = locations::PageContent;
using OptStatus = std::optional<NetworkCellStatusViewState>;
using OptContent = std::optional<locations::PageContent>;

// Test data columns are stored by metatype, so each type outside Qt's own needs a declaration.
// They stand outside the unnamed namespace because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Click)
Q_DECLARE_METATYPE(Button)
Q_DECLARE_METATYPE(OptStatus)
Q_DECLARE_METATYPE(OptContent)

namespace {

// Only a null id means "no location". Testing isNull and not isEmpty keeps an empty id as a
// location of its own, which the connect button's table relies on.
std::optional<ZQNetworkItem> location(const QString &id)
{
    if (id.isNull())
        return std::nullopt;
    return makeLocation(id, id.toUpper(), false);
}

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills the table, and the slot without
// the suffix runs once for each row, so the two must be renamed together. Most checks call the
// decision functions with plain values; the split-tunnelling one goes through LocationsModel to
// cover the role the list reads.
class TestLocationsDecisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A header is decided first, by whether it folds. For a location row the state matters only if
    // the row is the current one: any state but disconnected opens home, and everything else asks
    // to connect.
    void click_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("collapsible");
        QTest::addColumn<bool>("current");
        QTest::addColumn<State>("state");
        QTest::addColumn<Click>("outcome");
        QTest::newRow("collapsible header folds")
            << true << true << false << State::connected << Click::toggleCollapse;
        QTest::newRow("fixed header does nothing")
            << true << false << false << State::disconnected << Click::none;
        QTest::newRow("current while connected: home")
            << false << false << true << State::connected << Click::openHome;
        QTest::newRow("current while connecting: home")
            << false << false << true << State::connecting << Click::openHome;
        QTest::newRow("current while reconnecting: home")
            << false << false << true << State::reconnecting << Click::openHome;
        // The one state in which clicking the current row connects: there is no tunnel to show on
        // the home tab.
        QTest::newRow("current while disconnected: connects")
            << false << false << true << State::disconnected << Click::connectOrConfirm;
        // Same outcome as with no tunnel: the decision does not tell a switch from a first
        // connect.
        QTest::newRow("another while connected: switches")
            << false << false << false << State::connected << Click::connectOrConfirm;
        QTest::newRow("another while disconnected: connects")
            << false << false << false << State::disconnected << Click::connectOrConfirm;
    }
    void click()
    {
        QFETCH(bool, header);
        QFETCH(bool, collapsible);
        QFETCH(bool, current);
        QFETCH(State, state);
        QFETCH(Click, outcome);
        QCOMPARE(locations::clickOutcome(header, collapsible, current, state), outcome);
    }

    // The given location is compared with the current one before the state is looked at. If they
    // differ, a given location connects and a missing one does nothing. If they match, an active
    // state passes the tap to the home tab, and disconnected connects if there is a location to
    // connect to.
    void connectButton_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("current");
        QTest::addColumn<State>("state");
        QTest::addColumn<Button>("outcome");
        // Left null, so location() turns it into an absent optional.
        const QString none;
        QTest::newRow("another row") << u"b"_qs << u"a"_qs << State::connected << Button::connectOrConfirm;
        QTest::newRow("a row, no current")
            << u"b"_qs << none << State::disconnected << Button::connectOrConfirm;
        // Being connected is not enough: without a given location the button does not act on the
        // current one.
        QTest::newRow("nothing given, a current") << none << u"a"_qs << State::connected << Button::none;
        QTest::newRow("current row connected: home tap")
            << u"a"_qs << u"a"_qs << State::connected << Button::homeConnectTap;
        QTest::newRow("current row connecting: home tap")
            << u"a"_qs << u"a"_qs << State::connecting << Button::homeConnectTap;
        QTest::newRow("current row reconnecting: home tap")
            << u"a"_qs << u"a"_qs << State::reconnecting << Button::homeConnectTap;
        QTest::newRow("current row disconnected: connects")
            << u"a"_qs << u"a"_qs << State::disconnected << Button::connectOrConfirm;
        // Two absent locations count as a match, so the state decides as it does for the current
        // row. Disconnected, the next row gives none, as there is nothing to connect to.
        QTest::newRow("nothing at all, connected: home tap")
            << none << none << State::connected << Button::homeConnectTap;
        QTest::newRow("nothing at all, disconnected") << none << none << State::disconnected << Button::none;
        // An empty id names no location: never taken for the current one.
        QTest::newRow("empty ids differ") << u""_qs << u""_qs << State::connected << Button::connectOrConfirm;
    }
    void connectButton()
    {
        QFETCH(QString, given);
        QFETCH(QString, current);
        QFETCH(State, state);
        QFETCH(Button, outcome);
        QCOMPARE(locations::connectButtonOutcome(location(given), location(current), state), outcome);
    }

    void trustedWiredConfirmation()
    {
        QVERIFY(locations::needsTrustedWiredConfirmation(true, State::disconnected));
        // The other three states: with a connection up or under way no question is asked, even on
        // a trusted wired network.
        for (State s : {State::connecting, State::connected, State::reconnecting})
            QVERIFY(!locations::needsTrustedWiredConfirmation(true, s));
        QVERIFY(!locations::needsTrustedWiredConfirmation(false, State::disconnected));
    }

    // Hovering turns the status into an offer, to disconnect on the active current row and to
    // connect elsewhere. Without the pointer only the current row has a status, and only while a
    // connection is up or under way.
    void rowHover_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("current");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<OptStatus>("status");
        // An absent status: the row shows none at all.
        const OptStatus hidden;
        QTest::newRow("current connected, hovered: disconnect")
            << true << true << State::connected << false << OptStatus(Status::disconnectAvailable);
        // Always-On withdraws the offer to disconnect, so hovering shows the same status as no
        // pointer would.
        QTest::newRow("current connected, hovered, Always-On: stays connected")
            << true << true << State::connected << true << OptStatus(Status::connected);
        QTest::newRow("current reconnecting, hovered: disconnect")
            << true << true << State::reconnecting << false << OptStatus(Status::disconnectAvailable);
        // Reconnecting has no status of its own and is shown as connecting, here and in the row
        // without the pointer.
        QTest::newRow("current reconnecting, hovered, Always-On: connecting")
            << true << true << State::reconnecting << true << OptStatus(Status::connecting);
        QTest::newRow("another row hovered while connected: connect")
            << true << false << State::connected << false << OptStatus(Status::connectAvailable);
        QTest::newRow("current hovered while disconnected: connect")
            << true << true << State::disconnected << false << OptStatus(Status::connectAvailable);
        // Always-On is set here to show that it changes nothing while the pointer is elsewhere.
        QTest::newRow("current connected, not hovered")
            << false << true << State::connected << true << OptStatus(Status::connected);
        QTest::newRow("current connecting, not hovered")
            << false << true << State::connecting << false << OptStatus(Status::connecting);
        QTest::newRow("current reconnecting, not hovered")
            << false << true << State::reconnecting << false << OptStatus(Status::connecting);
        QTest::newRow("current disconnected, not hovered")
            << false << true << State::disconnected << false << hidden;
        QTest::newRow("another row, not hovered") << false << false << State::connected << false << hidden;
    }
    void rowHover()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, current);
        QFETCH(State, state);
        QFETCH(bool, alwaysOn);
        QFETCH(OptStatus, status);
        QCOMPARE(locations::rowStatus({hovered, current, state, alwaysOn}), status);
    }

    void statusTexts()
    {
        linguaset::Localizer &text = linguaset::Localizer::shared();
        QCOMPARE(NetworkCellStatusViewStates::text(Status::connected, text),
                 text.text(LocalizationKey::connectedTitle));
        QCOMPARE(NetworkCellStatusViewStates::text(Status::disconnectAvailable, text),
                 text.text(LocalizationKey::connectButtonStatusDisconnectLabel));
        QCOMPARE(NetworkCellStatusViewStates::textColor(Status::connected), QColor(u"#56B40A"_qs));
        // In Qt 6 alphaF() returns a float. QCOMPARE wants the same type on both sides and
        // compares floats with a tolerance.
        QCOMPARE(NetworkCellStatusViewStates::textColor(Status::connectAvailable).alphaF(), 0.2f);
        QVERIFY(NetworkCellStatusViewStates::isButton(Status::connectAvailable));
        QVERIFY(!NetworkCellStatusViewStates::isButton(Status::connecting));
    }

    // The checks have a fixed priority: a forced update beats everything, then a missing list
    // leaves the content undecided, then any visible row means the list. The search text counts
    // only when there is a list but no row to show.
    void contentAfterReload_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("hasLocations");
        QTest::addColumn<bool>("anyShown");
        QTest::addColumn<QString>("search");
        QTest::addColumn<OptContent>("content");
        QTest::newRow("forced update wins")
            << true << true << true << u""_qs << OptContent(Content::forcedUpdate);
        QTest::newRow("forced update without list")
            << true << false << false << u""_qs << OptContent(Content::forcedUpdate);
        // An absent result differs from noAccess: a list that has not arrived says nothing yet
        // about what the account may use.
        QTest::newRow("no list yet") << false << false << false << u""_qs << OptContent();
        QTest::newRow("no locations: no access")
            << false << true << false << u""_qs << OptContent(Content::noAccess);
        // The flags equal those of the row above, so the search text alone turns noAccess into
        // notFound.
        QTest::newRow("search finds nothing: not found")
            << false << true << false << u"zz"_qs << OptContent(Content::notFound);
        QTest::newRow("rows") << false << true << true << u"fr"_qs << OptContent(Content::list);
    }
    void contentAfterReload()
    {
        QFETCH(bool, forced);
        QFETCH(bool, hasLocations);
        QFETCH(bool, anyShown);
        QFETCH(QString, search);
        QFETCH(OptContent, content);
        QCOMPARE(locations::contentAfterReload(forced, hasLocations, anyShown, search), content);
    }

    // Takes neither the forced update nor the presence of a list, so unlike contentAfterReload it
    // has no undecided result.
    void contentAfterSearch()
    {
        QCOMPARE(locations::contentAfterSearch(u"zz"_qs, false), Content::notFound);
        QCOMPARE(locations::contentAfterSearch(u"fr"_qs, true), Content::list);
        // An empty search over an empty list is the reload's business, not "not found".
        QCOMPARE(locations::contentAfterSearch(QString(), false), Content::list);
    }

    // Group names arrive in English, and three of them are replaced by localized titles.
    void headerTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key"); // -1: shown unchanged
        QTest::newRow("quick access") << u"Quick Access"_qs << int(LocalizationKey::menuBarQuickAccessLabel);
        QTest::newRow("private") << u"Private Networks"_qs << int(LocalizationKey::networkGroupsPrivate);
        QTest::newRow("shared") << u"Shared Networks"_qs << int(LocalizationKey::networkGroupsShared);
        // The match is exact: another case or a trailing blank makes it an unknown name, which is
        // shown as it came.
        QTest::newRow("other case") << u"quick access"_qs << -1;
        QTest::newRow("trailing blank") << u"Shared Networks "_qs << -1;
        QTest::newRow("other name") << u"Europe"_qs << -1;
    }
    void headerTitles()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        // A localizer of its own, so the change to French does not reach the shared one that
        // statusTexts reads.
        linguaset::Localizer localizer;
        localizer.setLanguage(u"fr"_qs);
        const QString expected = key < 0 ? name : localizer.text(key);
        QCOMPARE(locations::headerTitle(name, localizer), expected);
        // Guards the comparison above: if the French text equalled the English name, a headerTitle
        // that translated nothing would pass too.
        if (key >= 0)
            QVERIFY(expected != name);
    }

    // The indicator follows the location's split-tunnelling flag with one exception: a
    // configuration that says it has a list, while that list is empty, hides it.
    void splitTunnelIndicator_data()
    {
        QTest::addColumn<bool>("splitTunneling");
        QTest::addColumn<bool>("config");
        QTest::addColumn<bool>("listFlag");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("shown");
        QTest::newRow("off") << false << true << false << QStringList() << false;
        QTest::newRow("on, no configuration") << true << false << false << QStringList() << true;
        QTest::newRow("on, list flag off") << true << true << false << QStringList() << true;
        QTest::newRow("on, list flag on, empty list") << true << true << true << QStringList() << false;
        QTest::newRow("on, list flag on, a list")
            << true << true << true << QStringList{u"10.0.0.0/8"_qs} << true;
        // A filled list does not bring the indicator back when the location's own flag is off.
        QTest::newRow("off, list flag on, a list")
            << false << true << true << QStringList{u"10.0.0.0/8"_qs} << false;
    }
    void splitTunnelIndicator()
    {
        QFETCH(bool, splitTunneling);
        QFETCH(bool, config);
        QFETCH(bool, listFlag);
        QFETCH(QStringList, list);
        QFETCH(bool, shown);
        // The region decides whether the fixture carries a configuration; with a null one
        // vpnConfig may be absent, hence the check before it is filled.
        ZQNetworkItem n = makeLocation(u"a"_qs, u"A"_qs, false, config ? u"Region"_qs : QString());
        n.splitTunneling = splitTunneling;
        if (n.vpnConfig) {
            n.vpnConfig->isSplitTunnelList = listFlag;
            n.vpnConfig->splitTunnelList = list;
        }
        LocationsModel model;
        model.setLocations(std::make_shared<ZQNetworksModel>(QList<ZQNetworkItem>{n}));
        // One header and one location, so the location is row 1. Checked first because an invalid
        // index gives an invalid QVariant, which reads as false and would let the rows expecting
        // no indicator pass.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data(LocationsModel::SplitTunnelingRole).toBool(), shown);
    }
};

// Runs on a QCoreApplication, without a display. QColor works there as a plain value, but a test
// that creates a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestLocationsDecisions)
#include "test_locations_decisions.moc"
