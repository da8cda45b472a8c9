// The quick-access sections' rules, headless: status rows and heights, the trusted-wired override,
// the posture badge, network rows and heights, the state area's faces, the connect button's
// actions and the recent list's rebuild.

#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"
#include "ui/quickaccess/sections/QAUIStatusViewItem.h"

#include <QtTest>

using State = XQVPNConnectionState;
using Item = QAUIStatusViewItem;
using Action = QAUIConnectButtonDecision::Action;
using K = LocalizationKey;
using OptionalNetwork = std::optional<ZQNetworkItem>;

// addColumn and QFETCH need these types known to the metatype system. The declarations must stand
// at global scope and come before the first column that uses them.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(OptionalNetwork)

namespace {

// Both names are the id in capitals, so an expected title can be read off the id: "fra" gives
// "FRA".
ZQNetworkItem place(const QString &id)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = id.toUpper();
    item.displayName = id.toUpper();
    return item;
}

// Keeps the order, so comparing the result checks the sequence as well as the members.
QStringList ids(const QList<ZQNetworkItem> &items)
{
    QStringList out;
    for (const ZQNetworkItem &item : items)
        out << item.id;
    return out;
}

} // namespace

// The rules are called directly with facts, states and networks, with no widget or daemon between.
// Each _data function fills a table and the function of the same name runs once per row, so a new
// case is normally just a new row. The remaining functions check a few fixed values inline.
class TestQuickAccessSectionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The heights follow 43 + 24 per row: two rows give 91, three 115, five 163 and six 187. A
    // change to either number has to be carried through this table and the section heights used in
    // the look and daemon tests.
    void statusRows_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<bool>("policy");
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<int>("height");
        QTest::newRow("collapsed") << true << false << QList<Item>{Item::secureWebGateway, Item::dpc} << 91;
        // An active policy puts its row between the gateway and posture rows, even while
        // collapsed, which adds 24 to the height: 91 becomes 115.
        QTest::newRow("collapsed, policy")
            << true << true << QList<Item>{Item::secureWebGateway, Item::trustedNetwork, Item::dpc} << 115;
        // Expanding appends three rows after the collapsed ones, so the rows above keep their
        // positions.
        QTest::newRow("expanded") << false << false
                                  << QList<Item>{Item::secureWebGateway, Item::dpc, Item::alwaysOn,
                                                 Item::splitTunneling, Item::dnsFiltering}
                                  << 163;
        QTest::newRow("expanded, policy")
            << false << true << QList<Item>{Item::secureWebGateway, Item::trustedNetwork, Item::dpc,
                                            Item::alwaysOn,         Item::splitTunneling, Item::dnsFiltering}
            << 187;
    }

    void statusRows()
    {
        QFETCH(bool, collapsed);
        QFETCH(bool, policy);
        QFETCH(QList<Item>, items);
        QFETCH(int, height);
        QAUIStatusFacts facts;
        facts.isCollapsed = collapsed;
        facts.isTrustedNetworkPolicyActive = policy;
        QCOMPARE(QAUIStatusRules::defaultItems(facts), items);
        QCOMPARE(QAUIStatusRules::contentHeight(int(items.size()), true), height);
        // With false as the second argument the height is 0 whatever the number of rows.
        QCOMPARE(QAUIStatusRules::contentHeight(int(items.size()), false), 0);
    }

    // The row stands for the trusted network only when the wired network is trusted and the
    // setting is on. It then reads on even with the flag off. In the other cases it keeps the
    // Always-On title and its value is the flag.
    void alwaysOnRow_data()
    {
        QTest::addColumn<bool>("trustedWired");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("title");
        QTest::addColumn<bool>("on");
        QTest::newRow("trusted wired, setting on, flag off: trusted network, on")
            << true << true << false << int(K::trustedNetworkTitle) << true;
        QTest::newRow("trusted wired, setting off: Always-On, flag")
            << true << false << false << int(K::alwaysOnVpnTitle) << false;
        // The setting alone changes nothing: off a trusted wired network the row still follows the
        // flag, here off.
        QTest::newRow("not wired, setting on: Always-On, flag off")
            << false << true << false << int(K::alwaysOnVpnTitle) << false;
        QTest::newRow("not wired, flag on") << false << false << true << int(K::alwaysOnVpnTitle) << true;
    }

    void alwaysOnRow()
    {
        QFETCH(bool, trustedWired);
        QFETCH(bool, setting);
        QFETCH(bool, flag);
        QFETCH(int, title);
        QFETCH(bool, on);
        QAUIStatusFacts facts;
        facts.isTrustedWiredNetwork = trustedWired;
        facts.alwaysOnSetting = setting;
        facts.enableAlwaysOn = flag;
        QCOMPARE(QAUIStatusRules::titleKey(Item::alwaysOn, facts), title);
        QCOMPARE(QAUIStatusRules::isOn(Item::alwaysOn, facts), on);
    }

    // Covers the rows whose value comes from a single fact. Default facts must read as off, and
    // setting the four facts must turn on the four matching rows.
    void otherRowValues()
    {
        QAUIStatusFacts facts;
        // The posture row has no on state here; its value is shown by the badge tested below.
        QVERIFY(!QAUIStatusRules::isOn(Item::dpc, facts));
        QVERIFY(!QAUIStatusRules::isOn(Item::splitTunneling, facts));
        facts.currentSplitTunneling = true;
        facts.currentDnsFiltering = true;
        facts.isStandaloneTrustedNetworkConnected = true;
        facts.isSWGProtectionActive = true;
        for (Item item :
             {Item::splitTunneling, Item::dnsFiltering, Item::trustedNetwork, Item::secureWebGateway})
            QVERIFY(QAUIStatusRules::isOn(item, facts));
        QCOMPARE(QAUIStatusRules::titleKey(Item::secureWebGateway, facts), int(K::secureInternetAccessTitle));
    }

    // The status is an int rather than the enum so that values the daemon might send outside the
    // known range can be tried too. Both 3 and -1 must fall back to the look of 0, grey and
    // inactive.
    void postureBadge_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("word");
        QTest::newRow("0") << 0 << NSColor::secondaryGray() << int(K::devicePostureInactive);
        QTest::newRow("1") << 1 << NSColor::successGreen() << int(K::devicePostureHealthy);
        QTest::newRow("2") << 2 << NSColor::alertRed() << int(K::devicePostureAtRisk);
        QTest::newRow("3, outside the table")
            << 3 << NSColor::secondaryGray() << int(K::devicePostureInactive);
        QTest::newRow("-1, outside the table")
            << -1 << NSColor::secondaryGray() << int(K::devicePostureInactive);
    }

    void postureBadge()
    {
        QFETCH(int, status);
        QFETCH(QColor, color);
        QFETCH(int, word);
        const QAUIStatusDPCBadge badge = QAUIStatusDPCBadge::forStatus(status);
        QCOMPARE(badge.color, color);
        QCOMPARE(badge.textKey, word);
    }

    // A visible section follows 59 + 26 per row: one row gives 85 and three give 137.
    void networkHeights_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // The row list still holds the selected location while disconnected, yet the height is 0.
        // The state decides this, so the row count alone can't tell whether the section shows.
        QTest::newRow("disconnected") << State::disconnected << 1 << 0;
        QTest::newRow("connecting") << State::connecting << 1 << 85;
        QTest::newRow("connected") << State::connected << 3 << 137;
        QTest::newRow("reconnecting") << State::reconnecting << 1 << 85;
    }

    void networkHeights()
    {
        QFETCH(State, state);
        QFETCH(int, rows);
        QFETCH(int, height);
        const QList<QAUINetworkViewItem> items = QAUINetworkRules::items(state);
        QCOMPARE(items.size(), rows);
        // The selected location has to stay first, since hover and the connect button work on row
        // 0.
        QCOMPARE(items.first(), QAUINetworkViewItem::selectedLocation);
        QCOMPARE(QAUINetworkRules::contentHeight(state, items), height);
    }

    void selectedLocationTitle()
    {
        // With no location chosen the title is a placeholder, not an empty string.
        QCOMPARE(QAUINetworkRules::selectedLocationTitle(std::nullopt), u"N/A"_qs);
        QCOMPARE(QAUINetworkRules::selectedLocationTitle(place(u"fra"_qs)), u"FRA"_qs);
    }

    // The expected actions fit one order of questions. If row and current match and the state is
    // not disconnected, the press goes to the home connect action. Otherwise the row's network is
    // chosen if there is one, and if there is none nothing happens.
    void connectButton_data()
    {
        QTest::addColumn<OptionalNetwork>("row");
        QTest::addColumn<OptionalNetwork>("current");
        QTest::addColumn<State>("state");
        QTest::addColumn<Action>("action");
        const OptionalNetwork a = place(u"a"_qs);
        const OptionalNetwork b = place(u"b"_qs);
        const OptionalNetwork none;
        QTest::newRow("same, connected: home connect action")
            << a << a << State::connected << Action::connectTap;
        QTest::newRow("same, connecting: home connect action")
            << a << a << State::connecting << Action::connectTap;
        QTest::newRow("same, reconnecting: home connect action")
            << a << a << State::reconnecting << Action::connectTap;
        // A match alone is not enough: with no connection to act on, the press chooses the network
        // even though it is already current.
        QTest::newRow("same, disconnected: choose it")
            << a << a << State::disconnected << Action::selectNetwork;
        QTest::newRow("different: choose it") << a << b << State::connected << Action::selectNetwork;
        QTest::newRow("no current: choose it") << a << none << State::connected << Action::selectNetwork;
        // An empty row does not match a current network and offers nothing to choose, so the press
        // is dropped although a connection is up.
        QTest::newRow("no row network, current: nothing") << none << a << State::connected << Action::nothing;
        // Two missing networks count as the same one, as sameNetwork() checks, so a live
        // connection can still be acted on before its location is known.
        QTest::newRow("neither, connected: home connect action")
            << none << none << State::connected << Action::connectTap;
        // The same empty pair without a connection fails the state question and has no row to
        // choose, which leaves nothing.
        QTest::newRow("neither, disconnected: nothing")
            << none << none << State::disconnected << Action::nothing;
    }

    void connectButton()
    {
        QFETCH(OptionalNetwork, row);
        QFETCH(OptionalNetwork, current);
        QFETCH(State, state);
        QFETCH(Action, action);
        QCOMPARE(QAUIConnectButtonDecision::decide(row, current, state), action);
    }

    // At rest the area shows the state's text, with a check only when connected. Under the pointer
    // a forced update is considered first, then whether the hovered location is the one in use,
    // then whether Always-On forbids disconnecting.
    void stateAreaFace_data()
    {
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("word");
        QTest::newRow("rest, connected: status and check")
            << false << State::connected << true << false << false << false << true << int(K::connectedTitle);
        QTest::newRow("rest, disconnected") << false << State::disconnected << true << false << false << false
                                            << false << int(K::disconnectedStatusTitle);
        QTest::newRow("rest, reconnecting: no check")
            << false << State::reconnecting << true << false << false << false << false
            << int(K::reconnectingStatusTitle);
        QTest::newRow("hover, connected, same: disconnect")
            << true << State::connected << true << false << false << true << false
            << int(K::connectButtonStatusDisconnectLabel);
        // Always-On withholds the disconnect offer, so the area falls back to its resting face,
        // check included, instead of showing a disabled button.
        QTest::newRow("hover, connected, same, Always-On: status stays")
            << true << State::connected << true << true << false << false << true << int(K::connectedTitle);
        QTest::newRow("hover, connecting, same: disconnect (cancel)")
            << true << State::connecting << true << false << false << true << false
            << int(K::connectButtonStatusDisconnectLabel);
        // Always-On does not block moving to another location: only the disconnect offer is
        // withheld, and connect stays.
        QTest::newRow("hover, connected, other: connect")
            << true << State::connected << false << true << false << true << false << int(K::connectLabel);
        QTest::newRow("hover, disconnected: connect")
            << true << State::disconnected << true << true << false << true << false << int(K::connectLabel);
        QTest::newRow("hover, disconnected, forced: upgrade")
            << true << State::disconnected << true << false << true << true << false << int(K::upgradeTitle);
        // The forced update wins over disconnect, so even the location in use offers the upgrade.
        QTest::newRow("hover, connected, same, forced: upgrade")
            << true << State::connected << true << false << true << true << false << int(K::upgradeTitle);
    }

    void stateAreaFace()
    {
        QFETCH(bool, highlighted);
        QFETCH(State, state);
        QFETCH(bool, same);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, forced);
        QFETCH(bool, button);
        QFETCH(bool, check);
        QFETCH(int, word);
        const QAUIVPNStateFace face = QAUIVPNStateFace::decide(highlighted, state, same, alwaysOn, forced);
        QCOMPARE(face.isButton, button);
        QCOMPARE(face.showsCheckIcon, check);
        QCOMPARE(face.textKey, word);
    }

    void sameNetwork()
    {
        // Two empty values match, while one empty value never matches a network, whichever side it
        // is on. Both the connect button and its tests lean on this.
        QVERIFY(isSameNetwork(std::nullopt, std::nullopt));
        QVERIFY(!isSameNetwork(place(u"a"_qs), std::nullopt));
        QVERIFY(!isSameNetwork(std::nullopt, place(u"a"_qs)));
        QVERIFY(isSameNetwork(place(u"a"_qs), place(u"a"_qs)));
        QVERIFY(!isSameNetwork(place(u"a"_qs), place(u"b"_qs)));
    }

    // While not disconnected, one location is left out: the marked one if the list has it,
    // otherwise the current one. If neither is in the list, it stays whole.
    void recentRebuild_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("processing");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("processingAfter");
        // Recent list a, b, c (most recent last): shown c, b, a.
        QTest::newRow("disconnected: whole, mark kept")
            << State::disconnected << u"b"_qs << u"c"_qs << QStringList{u"c"_qs, u"b"_qs, u"a"_qs} << u"b"_qs;
        // The mark b is left out rather than the current c, because the current network may still
        // be the old one while the new connection is being made.
        QTest::newRow("connecting to the mark: it is left out")
            << State::connecting << u"b"_qs << u"c"_qs << QStringList{u"c"_qs, u"a"_qs} << u"b"_qs;
        // Once the marked location is also the current one and connected, the mark has done its
        // work and is cleared; the row itself stays out of the list.
        QTest::newRow("connected to the mark: left out, mark cleared")
            << State::connected << u"b"_qs << u"b"_qs << QStringList{u"c"_qs, u"a"_qs} << QString();
        QTest::newRow("no mark: the current one is left out")
            << State::connected << QString() << u"a"_qs << QStringList{u"c"_qs, u"b"_qs} << QString();
        // x can't be left out of a list that lacks it, so c goes instead. The mark survives
        // because the connection to it is not complete.
        QTest::newRow("mark not in the list: the current one is left out")
            << State::reconnecting << u"x"_qs << u"c"_qs << QStringList{u"b"_qs, u"a"_qs} << u"x"_qs;
        QTest::newRow("current not in the list: whole")
            << State::connected << QString() << u"x"_qs << QStringList{u"c"_qs, u"b"_qs, u"a"_qs}
            << QString();
        QTest::newRow("no current: whole") << State::connected << QString() << QString()
                                           << QStringList{u"c"_qs, u"b"_qs, u"a"_qs} << QString();
    }

    void recentRebuild()
    {
        QFETCH(State, state);
        QFETCH(QString, processing);
        QFETCH(QString, current);
        QFETCH(QStringList, shown);
        QFETCH(QString, processingAfter);
        // An empty id in the table means no network, which lets the columns be plain strings.
        const auto optionalPlace = [](const QString &id) {
            return id.isEmpty() ? OptionalNetwork() : place(id);
        };
        // The input runs from oldest to newest and the result from newest to oldest, so a, b, c
        // comes back as c, b, a before anything is left out.
        const auto result =
            QAUIRecentLocationsRules::rebuild({place(u"a"_qs), place(u"b"_qs), place(u"c"_qs)}, state,
                                              optionalPlace(processing), optionalPlace(current));
        QCOMPARE(ids(result.locations), shown);
        // The mark is optional, so it is read only when present; a cleared mark compares as an
        // empty string.
        QCOMPARE(result.processingNetwork ? result.processingNetwork->id : QString(), processingAfter);
    }

    void recentHeights()
    {
        // An empty list takes no room at all. Otherwise the height is 50 + 33 per row: 83 for one,
        // 149 for three, and 182 for the four rows in the look test.
        QCOMPARE(QAUIRecentLocationsRules::contentHeight(0), 0);
        QCOMPARE(QAUIRecentLocationsRules::contentHeight(1), 83);
        QCOMPARE(QAUIRecentLocationsRules::contentHeight(3), 149);
    }
};

// The rules need no widgets, so a core application is enough and the test runs without a display.
// A test that creates a widget needs QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestQuickAccessSectionRules)
#include "test_sections_rules.moc"
