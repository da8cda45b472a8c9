// The settings page's decisions, headless: the Network tab's rules, the badge of a row, the
// trusted-list edits and how a Wi-Fi name is shown.

#include "shared/LocalizationKey.h"
#include "ui/settings/ProtocolIndicatorViewState.h"
#include "ui/settings/SettingsGeneralItem.h"
#include "ui/settings/SettingsMenuTab.h"
#include "ui/settings/SettingsNetworkItem.h"
#include "ui/settings/SettingsProtocolRules.h"
#include "ui/settings/SsidText.h"
#include "ui/settings/TrustedNetworksEditor.h"

#include <QtTest>

using Item = SettingsNetworkItem;
using Indicator = ProtocolIndicatorViewState;

namespace {

// "alwaysOn wifi trusted listEnforced connected alwaysOnInForce killSwitchInForce locked
//  alwaysOnEnforced wifiEnforced killSwitch killSwitchEnforced" words, in any order.
SettingsNetworkInputs inputsFrom(const QString &words)
{
    // Words are matched whole, not as substrings: "alwaysOnInForce" sets the live flag without
    // also setting pending "alwaysOn". An unknown or misspelled word is silently ignored and
    // leaves its field off, so a typo in a table row shows up as a wrong expectation and not as a
    // parse error.
    const QStringList w = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    SettingsNetworkInputs in;
    in.pending.alwaysOn = ZQSettingBoolItem(w.contains(u"alwaysOn"_qs), w.contains(u"alwaysOnEnforced"_qs));
    in.pending.automaticWifiSecurity =
        ZQSettingBoolItem(w.contains(u"wifi"_qs), w.contains(u"wifiEnforced"_qs));
    // There is no word for an enforced status. "listEnforced" marks only the list, which is how
    // the tables tell "the user switched it on" from "the list is imposed".
    in.pending.trustedWifiStatus = ZQSettingBoolItem(w.contains(u"trusted"_qs));
    in.pending.trustedWifiList.enforced = w.contains(u"listEnforced"_qs);
    in.pending.killSwitch =
        ZQSettingBoolItem(w.contains(u"killSwitch"_qs), w.contains(u"killSwitchEnforced"_qs));
    // Only two connection states can be reached from words; without "connected" the inputs are
    // disconnected. The live flags below are set independently of this, so a row can combine a
    // live value with a disconnected state to check that it is ignored.
    in.connectionState =
        w.contains(u"connected"_qs) ? XQVPNConnectionState::connected : XQVPNConnectionState::disconnected;
    in.alwaysOnInForce = w.contains(u"alwaysOnInForce"_qs);
    in.killSwitchInForce = w.contains(u"killSwitchInForce"_qs);
    in.settingsChangingDisabled = w.contains(u"locked"_qs);
    return in;
}

// Joining the names into one string lets a single comparison check which rows appear, how many
// there are and their order.
QString rowNames(const QList<Item> &rows)
{
    QStringList names;
    for (const Item item : rows)
        names.append(SettingsNetworkRules::name(item));
    return names.join(QLatin1Char(' '));
}

// No badge means the row keeps its switch, hence "switch". A badge other than the two named here
// becomes "?", which no table row expects, so an unplanned badge fails the test instead of passing
// as something else.
QString badgeName(std::optional<Indicator> badge)
{
    if (!badge)
        return u"switch"_qs;
    return *badge == Indicator::alwaysOn     ? u"alwaysOn"_qs
           : *badge == Indicator::setByAdmin ? u"admin"_qs
                                             : u"?"_qs;
}

// The expected Network tab in order, without and with the list row. The kill switch is in neither
// string, although the item exists and the item tables below test its rules.
const QString three = u"alwaysOn wiFiSecurity trustedNetworks"_qs;
const QString four = u"alwaysOn wiFiSecurity trustedNetworks trustedNetworksList"_qs;

// Uses each name as both constructor arguments, the same shape trustedAdd expects of an entry the
// editor creates. Duplicates in the input are kept, which the removal test relies on.
QList<ZQWiFiNetwork> named(const QStringList &ssids)
{
    QList<ZQWiFiNetwork> list;
    for (const QString &ssid : ssids)
        list.append(ZQWiFiNetwork(ssid, ssid));
    return list;
}

// Keeps only the names, in list order, so comparisons through this helper say nothing about the
// BSSID. trustedAdd checks that separately.
QStringList ssidsOf(const QList<ZQWiFiNetwork> &list)
{
    QStringList ssids;
    for (const ZQWiFiNetwork &network : list)
        ssids.append(network.ssid);
    return ssids;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per table row, so renaming one means
// renaming both. QTEST compares a value with the named column of the current row, and a failed
// check leaves the slot at once.
class TestSettingsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("rows");
        QTest::newRow("defaults") << u""_qs << three;
        // Everything that would otherwise show the list is set here, so pending Always-On is the
        // only thing that can hide it. The next row does the same for Wi-Fi security by leaving
        // out just "wifi".
        QTest::newRow("Always-On on hides the list") << u"alwaysOn wifi trusted listEnforced"_qs << three;
        QTest::newRow("Wi-Fi security off hides the list") << u"trusted listEnforced"_qs << three;
        QTest::newRow("trusted status on") << u"wifi trusted"_qs << four;
        // The list appears when either the trusted status is on or the list is enforced; the
        // user's own status may be off. The row after this one has neither, and the list stays
        // hidden.
        QTest::newRow("list enforced, status off") << u"wifi listEnforced"_qs << four;
        QTest::newRow("Wi-Fi security alone") << u"wifi"_qs << three;
    }
    void rows()
    {
        QFETCH(QString, inputs);
        QTEST(rowNames(SettingsNetworkRules::rows(inputsFrom(inputs))), "rows");
    }

    // On, disabled, enforced and the badge of every item over the pending and live values.
    void itemRules_data()
    {
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<Item>("item");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("enforced");
        QTest::addColumn<QString>("badge");

        // Always-On: live value while not disconnected, pending otherwise.
        QTest::newRow("alwaysOn pending")
            << u"alwaysOn"_qs << Item::alwaysOn << true << false << false << u"switch"_qs;
        // Pending and live disagree here and, the other way round, in the next row. Together they
        // show that the live value replaces the pending one while connected: a rule that combined
        // the two with "or" would pass this row and fail the next.
        QTest::newRow("alwaysOn connected, in force, pending off")
            << u"connected alwaysOnInForce"_qs << Item::alwaysOn << true << false << false << u"switch"_qs;
        QTest::newRow("alwaysOn connected, not in force, pending on")
            << u"connected alwaysOn"_qs << Item::alwaysOn << false << false << false << u"switch"_qs;
        QTest::newRow("alwaysOn enforced")
            << u"alwaysOn alwaysOnEnforced"_qs << Item::alwaysOn << true << true << true << u"admin"_qs;
        // Kill switch: on under pending Always-On, live while connected, disabled by the app's lock.
        QTest::newRow("killSwitch under Always-On")
            << u"alwaysOn"_qs << Item::killSwitch << true << true << false << u"switch"_qs;
        QTest::newRow("killSwitch connected, in force")
            << u"connected killSwitchInForce"_qs << Item::killSwitch << true << false << false
            << u"switch"_qs;
        // The counterpart of the row above: the same live flag without "connected" gives off,
        // since the kill switch then falls back to its pending value, which is off here.
        QTest::newRow("killSwitch disconnected ignores live")
            << u"killSwitchInForce"_qs << Item::killSwitch << false << false << false << u"switch"_qs;
        // The lock only disables the row. It stays on from its pending value and is not reported
        // as enforced, so it keeps its switch and gets no admin badge.
        QTest::newRow("killSwitch settings changes disabled")
            << u"killSwitch locked"_qs << Item::killSwitch << true << true << false << u"switch"_qs;
        QTest::newRow("killSwitch enforced")
            << u"killSwitch killSwitchEnforced"_qs << Item::killSwitch << true << true << true << u"admin"_qs;
        // Wi-Fi security: on and disabled under pending Always-On; Always-On badge while in force.
        QTest::newRow("wifi under pending Always-On")
            << u"alwaysOn"_qs << Item::wiFiSecurity << true << true << false << u"switch"_qs;
        // The pending value and the live value act on different things. Pending Always-On forces
        // the row on and disables it, as the row before shows, but only the in-force flag swaps
        // the switch for the badge.
        QTest::newRow("wifi Always-On in force") << u"alwaysOn alwaysOnInForce"_qs << Item::wiFiSecurity
                                                 << true << true << false << u"alwaysOn"_qs;
        QTest::newRow("wifi enforced")
            << u"wifi wifiEnforced"_qs << Item::wiFiSecurity << true << true << true << u"admin"_qs;
        QTest::newRow("wifi off") << u""_qs << Item::wiFiSecurity << false << false << false << u"switch"_qs;
        // Trusted networks.
        QTest::newRow("trusted under Always-On")
            << u"alwaysOn wifi trusted"_qs << Item::trustedNetworks << false << true << false << u"switch"_qs;
        // The pending status is on, yet the row reads off and disabled: trusted networks take
        // effect only with Wi-Fi security on. The stored choice does not leak into the display.
        QTest::newRow("trusted with Wi-Fi security off")
            << u"trusted"_qs << Item::trustedNetworks << false << true << false << u"switch"_qs;
        // Enforcing the list is enough to turn this row on, disable it and mark it enforced, even
        // though the status itself is off and not enforced.
        QTest::newRow("trusted list enforced")
            << u"wifi listEnforced"_qs << Item::trustedNetworks << true << true << true << u"admin"_qs;
        QTest::newRow("trusted status")
            << u"wifi trusted"_qs << Item::trustedNetworks << true << false << false << u"switch"_qs;
        // Both badges qualify, and the order of the checks decides: Always-On first, then admin.
        // The row is still on because only the in-force flag is set; pending Always-On would have
        // turned it off, as in the first trusted row.
        QTest::newRow("trusted Always-On badge wins over admin")
            << u"wifi listEnforced alwaysOnInForce"_qs << Item::trustedNetworks << true << true << true
            << u"alwaysOn"_qs;
        // The Always-On row never shows the Always-On badge; the list row has no rules.
        QTest::newRow("alwaysOn row in force")
            << u"alwaysOn alwaysOnInForce"_qs << Item::alwaysOn << true << false << false << u"switch"_qs;
        // Inputs that affect the other rows are set on purpose, to show that the list row answers
        // false to all three questions and has no badge whatever they say.
        QTest::newRow("list row") << u"wifi trusted alwaysOnInForce alwaysOnEnforced"_qs
                                  << Item::trustedNetworksList << false << false << false << u"switch"_qs;
    }
    void itemRules()
    {
        QFETCH(QString, inputs);
        QFETCH(Item, item);
        // All four questions are asked of the same inputs, so a table row describes one consistent
        // state of an item and not four separate cases.
        const SettingsNetworkInputs in = inputsFrom(inputs);
        QTEST(SettingsNetworkRules::isOn(item, in), "on");
        QTEST(SettingsNetworkRules::isDisabled(item, in), "disabled");
        QTEST(SettingsNetworkRules::isEnforced(item, in), "enforced");
        QTEST(badgeName(SettingsNetworkRules::badge(item, in)), "badge");
    }

    void rowHeights()
    {
        SettingsNetworkInputs in = inputsFrom(u"wifi trusted"_qs);
        QCOMPARE(SettingsNetworkRules::rowHeight(Item::alwaysOn, in), 66);
        // The list row grows by 38 for each network on top of a base of 81, giving 81, 119 and 195
        // for 0, 1 and 3 networks. An empty list still takes up the base height.
        for (const int n : {0, 1, 3}) {
            in.trustedNetworkCount = n;
            QCOMPARE(SettingsNetworkRules::rowHeight(Item::trustedNetworksList, in), 81 + 38 * n);
        }
        // The count is still 3 from the last pass of the loop, and 81 + 38 * 3 = 195. The literal
        // pins the result independently of the formula above.
        QCOMPARE(SettingsNetworkRules::rowHeight(Item::trustedNetworksList, in), 195);
    }

    // What a change sends: the daemon's item position and the analytics type (none for the kill
    // switch and the list).
    void changeTargets_data()
    {
        // Minus one stands for "no value" in the three number columns, because an int column
        // cannot hold an empty optional. It cannot be mistaken for a daemon item, whose positions
        // start at 0.
        QTest::addColumn<Item>("item");
        QTest::addColumn<int>("daemonItem");
        QTest::addColumn<int>("onType");
        QTest::addColumn<int>("offType");
        QTest::newRow("alwaysOn") << Item::alwaysOn << 0 << 49 << 50;
        // The kill switch is sent to the daemon like the other switches but has no analytics type
        // for either direction. The list row has no daemon item either, so nothing here describes
        // a switch change for it.
        QTest::newRow("killSwitch") << Item::killSwitch << 1 << -1 << -1;
        QTest::newRow("wiFiSecurity") << Item::wiFiSecurity << 2 << 51 << 52;
        QTest::newRow("trustedNetworks") << Item::trustedNetworks << 3 << 55 << 56;
        QTest::newRow("trustedNetworksList") << Item::trustedNetworksList << -1 << -1 << -1;
    }
    void changeTargets()
    {
        QFETCH(Item, item);
        const auto daemon = SettingsNetworkRules::daemonItem(item);
        // The enum is compared as a plain number, so inserting or reordering entries in the
        // daemon's item enum breaks this check even if each item still maps to the same name.
        QTEST(daemon ? int(*daemon) : -1, "daemonItem");
        const auto on = SettingsNetworkRules::analyticsType(item, true);
        const auto off = SettingsNetworkRules::analyticsType(item, false);
        QTEST(on ? int(*on) : -1, "onType");
        QTEST(off ? int(*off) : -1, "offType");
        // Checks only that the title lies in the block 304 to 308, not which item has which key.
        // The next check ties the description to the item: only the list row goes without one.
        QVERIFY(SettingsNetworkRules::titleKey(item) >= 304 && SettingsNetworkRules::titleKey(item) <= 308);
        QCOMPARE(SettingsNetworkRules::descriptionKey(item).has_value(), item != Item::trustedNetworksList);
    }

    void indicatorLooks_data()
    {
        QTest::addColumn<Indicator>("state");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("description");
        using S = ProtocolIndicatorLook::Shows;
        // The selected state shows a title but no description, and it shows a group of its own
        // instead of the indicator button used by the rows that explain a restriction.
        QTest::newRow("selected") << Indicator::selected << int(S::selectedGroup) << u"selectedProtocol"_qs
                                  << 192 << -1;
        QTest::newRow("alwaysOn") << Indicator::alwaysOn << int(S::indicatorButton) << u"alwaysOnProtocol"_qs
                                  << 193 << 196;
        QTest::newRow("disconnectToEdit") << Indicator::disconnectToEdit << int(S::indicatorButton)
                                          << u"predefinedProtocol"_qs << 194 << 198;
        QTest::newRow("setByAdmin") << Indicator::setByAdmin << int(S::indicatorButton) << u"lockIcon"_qs
                                    << 195 << 197;
        // This state mixes two others: the image of setByAdmin (lockIcon) with the texts of
        // alwaysOn (193 and 196). Changing either of those states does not by itself settle what
        // this one should show.
        QTest::newRow("setByAdminAlwaysOn: lock with Always-On texts")
            << Indicator::setByAdminAlwaysOn << int(S::indicatorButton) << u"lockIcon"_qs << 193 << 196;
        QTest::newRow("notSelected") << Indicator::notSelected << int(S::nothing) << QString() << -1 << -1;
        QTest::newRow("changeProtocolInProgress")
            << Indicator::changeProtocolInProgress << int(S::nothing) << QString() << -1 << -1;
    }
    void indicatorLooks()
    {
        QFETCH(Indicator, state);
        const ProtocolIndicatorLook look = ProtocolIndicatorLook::of(state);
        // Absent optionals are turned into the table's placeholders, -1 for a key and an empty
        // string for an image, so the states that show nothing can share the same columns.
        QTEST(int(look.shows), "shows");
        QTEST(look.imageName.value_or(QString()), "image");
        QTEST(look.titleKey.value_or(-1), "title");
        QTEST(look.descriptionKey.value_or(-1), "description");
    }

    void tabTitles()
    {
        QCOMPARE(SettingsMenuTabs::titleKey(SettingsMenuTab::general), 200);
        QCOMPARE(SettingsMenuTabs::titleKey(SettingsMenuTab::network), 201);
        QCOMPARE(SettingsMenuTabs::titleKey(SettingsMenuTab::protocols), 202);
    }

    void trustedAdd_data()
    {
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QString>("ssid"); // "<none>" for no network
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("refusal"); // -1: taken
        QTest::addColumn<QStringList>("sent");
        using R = TrustedNetworksEditor::Refusal;
        QTest::newRow("appended") << QStringList{u"Home"_qs} << u"Cafe"_qs << false << -1
                                  << QStringList{u"Home"_qs, u"Cafe"_qs};
        QTest::newRow("locked") << QStringList() << u"Cafe"_qs << true << int(R::locked) << QStringList();
        // The marker text stands for an empty optional, which a QString column cannot hold. The
        // next row passes a real but empty name and expects the same refusal, so the editor treats
        // both as having no network to add.
        QTest::newRow("no network") << QStringList() << u"<none>"_qs << false << int(R::noNetwork)
                                    << QStringList();
        QTest::newRow("empty name") << QStringList() << QString() << false << int(R::noNetwork)
                                    << QStringList();
        // A refused edit returns an empty list, not the unchanged one: "Home" is applied here, yet
        // nothing comes back. Callers must look at the refusal before using the networks, or they
        // would pass on an empty list.
        QTest::newRow("duplicate") << QStringList{u"Home"_qs} << u"Home"_qs << false << int(R::duplicate)
                                   << QStringList();
        // Names are compared exactly, so "Home" and "home" are two entries. Folding the case would
        // refuse a network that really is a different one.
        QTest::newRow("other letter case is another network")
            << QStringList{u"Home"_qs} << u"home"_qs << false << -1 << QStringList{u"Home"_qs, u"home"_qs};
    }
    void trustedAdd()
    {
        QFETCH(QStringList, applied);
        QFETCH(QString, ssid);
        QFETCH(bool, locked);
        TrustedNetworksEditor editor;
        const std::optional<QString> network =
            ssid == u"<none>"_qs ? std::nullopt : std::optional<QString>(ssid);
        // The editor is new and has nothing outstanding, so it works from the applied list passed
        // in. The cases with unsent or unconfirmed edits are in quickEditsAreAllKept.
        const auto outcome = editor.add(network, named(applied), locked);
        QTEST(outcome.refusal ? int(*outcome.refusal) : -1, "refusal");
        QTEST(ssidsOf(outcome.networks), "sent");
        // The new entry is expected at the end of the list. The guard matters because a refused
        // edit has an empty list, on which last() must not be called.
        if (!outcome.refusal)
            QCOMPARE(outcome.networks.last().bssid, ssid); // BSSID is the SSID text
    }

    void trustedRemoveTakesEveryEntryOfThatName()
    {
        TrustedNetworksEditor editor;
        const auto applied = named({u"Home"_qs, u"Cafe"_qs, u"Home"_qs, u"Office"_qs});
        const auto outcome = editor.remove(ZQWiFiNetwork(u"Home"_qs), applied, false);
        QVERIFY(!outcome.refusal);
        // The remaining entries keep their order. The parentheses around the QStringList are
        // needed, since the macro would otherwise take the comma inside the braces as an argument
        // separator.
        QCOMPARE(ssidsOf(outcome.networks), (QStringList{u"Cafe"_qs, u"Office"_qs}));
        // Repeats the same removal with the lock set: the lock wins even though the name is in the
        // list. The expected value is wrapped in an optional so that both sides of the comparison
        // have the same type.
        QCOMPARE(editor.remove(ZQWiFiNetwork(u"Home"_qs), applied, true).refusal,
                 std::optional(TrustedNetworksEditor::Refusal::locked));
    }

    // A second edit before the daemon reports back starts from the list last sent.
    void quickEditsAreAllKept()
    {
        TrustedNetworksEditor editor;
        const auto applied = named({u"Home"_qs});
        auto first = editor.add(u"Cafe"_qs, applied, false);
        // Working out an edit does not record it; the editor learns of it only through sent().
        // Leaving this call out would make the next edit start from the applied list again and
        // lose "Cafe".
        editor.sent(first.networks);
        QVERIFY(editor.isUpdateOutstanding());
        // The applied list still lacks "Cafe": the duplicate check sees the list sent.
        QCOMPARE(editor.add(u"Cafe"_qs, applied, false).refusal,
                 std::optional(TrustedNetworksEditor::Refusal::duplicate));
        // The removal starts from the sent list, Home and Cafe, and leaves Cafe. Starting from the
        // applied list, which holds only Home, would give an empty list and drop the first edit.
        auto second = editor.remove(ZQWiFiNetwork(u"Home"_qs), applied, false);
        QCOMPARE(ssidsOf(second.networks), QStringList{u"Cafe"_qs});
        editor.sent(second.networks);
        // Two lists were sent, so a single completion is not enough. Falling back to the applied
        // list now would show a state older than the edit still on its way.
        editor.completed();
        QCOMPARE(ssidsOf(editor.currentList(applied)), QStringList{u"Cafe"_qs}); // one still outstanding
        editor.completed();
        QVERIFY(!editor.isUpdateOutstanding());
        // With nothing outstanding, currentList returns what it is given. The test passes its
        // original list, so Home reappears; in use the caller is expected to pass the list as the
        // daemon now reports it.
        QCOMPARE(ssidsOf(editor.currentList(applied)), QStringList{u"Home"_qs}); // the daemon's list again
        editor.completed(); // extra completions change nothing
        QVERIFY(!editor.isUpdateOutstanding());
    }

    // The Protocols tab's rows over the daemon's number, the limited network and a change under way.
    void protocolRows_data()
    {
        // The four text columns hold one mark per protocol row, separated by spaces. In "states",
        // S is selected, P is a change in progress and - is not selected; in the others, y means
        // yes and - means no.
        QTest::addColumn<int>("daemonNumber");
        QTest::addColumn<int>("limited"); // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<QString>("states");    // per row, Automatic WireGuard OpenVPN
        QTest::addColumn<QString>("greyed");    // per row
        QTest::addColumn<QString>("alternate"); // per row
        QTest::addColumn<QString>("selectOnHover");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("daemon WireGuard")
            << 6 << -1 << false << u"- S -"_qs << u"- - -"_qs << u"- - -"_qs << u"y - y"_qs << true;
        QTest::newRow("automatic mode marks Automatic")
            << 1 << 0 << false << u"S - -"_qs << u"- - -"_qs << u"- - -"_qs << u"- y y"_qs << true;
        // Number 3 matches no row, and the result falls back to Automatic so that one row is still
        // marked as selected. It gives the same picture as number 1 in the row above.
        QTest::newRow("unknown number reads Automatic")
            << 3 << -1 << false << u"S - -"_qs << u"- - -"_qs << u"- - -"_qs << u"- y y"_qs << true;
        // The daemon still reports WireGuard (6), but a limited network overrides it: OpenVPN is
        // shown as selected, the other two are greyed with the alternate route, and clicks are
        // refused.
        QTest::newRow("limited pins OpenVPN")
            << 6 << 1 << false << u"- - S"_qs << u"y y -"_qs << u"y y -"_qs << u"- - -"_qs << false;
        // A change in progress hides which protocol is selected. All three rows are greyed, but
        // none shows the alternate route, so greying alone does not imply the limited-network
        // case.
        QTest::newRow("change in progress")
            << 2 << -1 << true << u"P P P"_qs << u"y y y"_qs << u"- - -"_qs << u"- - -"_qs << false;
    }
    void protocolRows()
    {
        QFETCH(int, daemonNumber);
        QFETCH(int, limited);
        QFETCH(bool, inProgress);
        SettingsProtocolInputs in;
        in.daemonProtocol = xqVPNProtocolFromRaw(daemonNumber);
        // Three cases are kept apart: a negative number means the network's status is not known, 0
        // means not limited and 1 means limited. Only a known "limited" changes the rows in the
        // table above.
        in.isLimitedNetwork = limited < 0 ? std::nullopt : std::optional<bool>(limited == 1);
        in.changeInProgress = inProgress;
        QStringList states, greyed, alternate, select;
        // The order of allProtocols() gives the marks their positions, so reordering that list
        // shifts the marks in all four columns.
        for (const VPNProtocols row : VPNProtocolTexts::allProtocols()) {
            const Indicator state = SettingsProtocolRules::state(row, in);
            states << (state == Indicator::selected                   ? u"S"_qs
                       : state == Indicator::changeProtocolInProgress ? u"P"_qs
                       : state == Indicator::notSelected              ? u"-"_qs
                                                                      : u"?"_qs);
            greyed << (SettingsProtocolRules::isGreyed(row, in) ? u"y"_qs : u"-"_qs);
            alternate << (SettingsProtocolRules::showsAlternateRoute(row, in) ? u"y"_qs : u"-"_qs);
            select << (SettingsProtocolRules::showsSelectButton(row, in, true) ? u"y"_qs : u"-"_qs);
            // Without hover no row offers the select button, whatever its state. This is checked
            // for each row of each case, so the table only needs to describe the hovered result.
            QVERIFY(!SettingsProtocolRules::showsSelectButton(row, in, false));
        }
        QTEST(states.join(QLatin1Char(' ')), "states");
        QTEST(greyed.join(QLatin1Char(' ')), "greyed");
        QTEST(alternate.join(QLatin1Char(' ')), "alternate");
        QTEST(select.join(QLatin1Char(' ')), "selectOnHover");
        QTEST(SettingsProtocolRules::acceptsClicks(in), "clicks");
    }

    void protocolChangeEventAndDelays()
    {
        // The new protocol comes first and the previous one second. Both have the same type, so
        // swapped arguments would still compile; the two parameter checks below, 3 for OpenVPN and
        // 2 for WireGuard, would catch it.
        const AnalyticsEvent event =
            SettingsProtocolRules::changeEvent(VPNProtocols::openVPN, VPNProtocols::wireguard, u"OpenVPN"_qs);
        QCOMPARE(event.category, 0);
        QCOMPARE(event.type, 48);
        QCOMPARE(event.triggeredBy->text, std::optional(u"OpenVPN"_qs));
        QCOMPARE(event.parameters.value(AnalyticsParameter::vpnProtocol).toInt(), 3);
        QCOMPARE(event.parameters.value(AnalyticsParameter::previousVpnProtocol).toInt(), 2);
        QCOMPARE(SettingsProtocolRules::releaseDelay(true), std::chrono::milliseconds(5000));
        QCOMPARE(SettingsProtocolRules::releaseDelay(false), std::chrono::milliseconds(500));
        QCOMPARE(SettingsProtocolRules::titleKey(VPNProtocols::wireguard), 319);
        QCOMPARE(SettingsProtocolRules::descriptionKey(VPNProtocols::openVPN), 316);
    }

    // The General tab's rows: order, heights, what a change sends and which analytics event.
    void generalItems_data()
    {
        using G = SettingsGeneralItem;
        QTest::addColumn<G>("item");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("daemonItem");
        QTest::addColumn<int>("onType");
        QTest::addColumn<int>("offType");
        QTest::newRow("language") << G::languagePreferences << 40 << -1 << -1 << -1;
        QTest::newRow("connect on launch") << G::connectOnLaunch << 40 << 0 << 39 << 40;
        QTest::newRow("notifications") << G::enableNotifications << 40 << 1 << 41 << 42;
        // Sent to the daemon but without analytics types, so having a daemon item does not imply
        // an event. Gateway DNS below behaves the same way.
        QTest::newRow("security notifications") << G::enableIASecurityNotifications << 40 << 2 << -1 << -1;
        QTest::newRow("version") << G::appVersion << 80 << -1 << -1 << -1;
        QTest::newRow("automatic updates") << G::automaticUpdates << 40 << 3 << 46 << 47;
        QTest::newRow("extensive logs") << G::extensiveLogsCollection << 40 << -1 << -1 << -1;
        // The position is 5 although the row before has none and automatic updates have 3. Daemon
        // positions are not row numbers and cannot be worked out from the order of the list.
        QTest::newRow("gateway DNS") << G::useGatewayDNS << 40 << 5 << -1 << -1;
    }
    void generalItems()
    {
        QFETCH(SettingsGeneralItem, item);
        // Uses the enum value as an index, so the values must run from 0 without gaps and in the
        // order of the list. A new item must be added in the same place in both.
        QCOMPARE(SettingsGeneralRules::allItems().at(int(item)), item); // the list is the declaration order
        QTEST(SettingsGeneralRules::rowHeight(item), "height");
        const auto daemon = SettingsGeneralRules::daemonItem(item);
        QTEST(daemon ? int(*daemon) : -1, "daemonItem");
        const auto on = SettingsGeneralRules::analyticsType(item, true);
        const auto off = SettingsGeneralRules::analyticsType(item, false);
        QTEST(on ? int(*on) : -1, "onType");
        QTEST(off ? int(*off) : -1, "offType");
        // Catches an item that was added to the list while this table still has its eight rows.
        QCOMPARE(SettingsGeneralRules::allItems().size(), 8);
    }

    // On and locked read the pending settings; connect on launch is locked under Always-On in
    // force and then shows the lock badge with the Always-On texts instead of its switch.
    void generalSwitchRows_data()
    {
        using G = SettingsGeneralItem;
        QTest::addColumn<G>("item");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("enforced");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("layout"); // switch, lock, badge
        QTest::newRow("plain") << G::enableNotifications << true << false << false << true << u"switch"_qs;
        QTest::newRow("enforced: lock") << G::useGatewayDNS << false << true << false << false << u"lock"_qs;
        QTest::newRow("connect on launch under Always-On")
            << G::connectOnLaunch << true << false << true << true << u"badge"_qs;
        // The same item as above, but enforced and without Always-On in force: it gets the plain
        // lock, not the badge. The badge belongs to the Always-On case alone.
        QTest::newRow("connect on launch enforced")
            << G::connectOnLaunch << false << true << false << false << u"lock"_qs;
        QTest::newRow("Always-On does not lock other rows")
            << G::automaticUpdates << true << false << true << true << u"switch"_qs;
    }
    void generalSwitchRows()
    {
        QFETCH(SettingsGeneralItem, item);
        QFETCH(bool, value);
        QFETCH(bool, enforced);
        QFETCH(bool, alwaysOn);
        SettingsGeneralInputs in;
        // One setting is copied to all four pending fields, so a table row's value and enforcement
        // apply whichever of them its item reads.
        const ZQSettingBoolItem setting(value, enforced);
        in.pending.connectOnLaunch = setting;
        in.pending.showNotifications = setting;
        in.pending.autoUpdate = setting;
        in.pending.stubDNSLeak = setting;
        in.alwaysOnInForce = alwaysOn;
        QTEST(SettingsGeneralRules::isOn(item, in), "on");
        const auto layout = SettingsGeneralRules::switchRowLayout(item, in);
        // The badge is tested before the lock, so a layout with a badge is named "badge" whatever
        // its lock flag says.
        const QString name = layout.badge ? u"badge"_qs : layout.showsLock ? u"lock"_qs : u"switch"_qs;
        QTEST(name, "layout");
        QCOMPARE(layout.switchEnabled, name == u"switch"_qs);
        // A locked row still shows its switch, only disabled; the switch disappears only when a
        // badge takes its place. For the "lock" rows this means switchEnabled is false while
        // showsSwitch is true.
        QCOMPARE(layout.showsSwitch, !layout.badge);
        if (layout.badge)
            QCOMPARE(*layout.badge, Indicator::setByAdminAlwaysOn);
    }

    void generalReadsTheRightRecords()
    {
        SettingsGeneralInputs in;
        in.extensiveLogsEnabled = true;
        // The applied and pending records are given opposite values on purpose, so the checks
        // below can tell which of the two is read.
        in.appliedAutoUpdate = true;
        in.pending.autoUpdate = ZQSettingBoolItem(false);
        QVERIFY(SettingsGeneralRules::isOn(SettingsGeneralItem::extensiveLogsCollection, in));
        QVERIFY(!SettingsGeneralRules::isLocked(SettingsGeneralItem::extensiveLogsCollection, in));
        // The button follows the applied record, not the pending one.
        QVERIFY(!SettingsGeneralRules::isCheckForUpdatesEnabled(in));
        // Only the applied record changes here. The pending one was off all along, so the button
        // becoming enabled can come only from this line.
        in.appliedAutoUpdate = false;
        QVERIFY(SettingsGeneralRules::isCheckForUpdatesEnabled(in));
        // The language and version rows carry no on/off value, and isOn answers false for them
        // instead of needing a separate case at the caller.
        QVERIFY(!SettingsGeneralRules::isOn(SettingsGeneralItem::languagePreferences, in));
        QVERIFY(!SettingsGeneralRules::isOn(SettingsGeneralItem::appVersion, in));
        QCOMPARE(SettingsGeneralRules::titleKey(SettingsGeneralItem::appVersion), 295);
        QCOMPARE(SettingsGeneralRules::descriptionKey(SettingsGeneralItem::connectOnLaunch),
                 std::optional(299));
        QCOMPARE(SettingsGeneralRules::descriptionKey(SettingsGeneralItem::appVersion), std::nullopt);
    }

    void ssidDisplay_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("shown");
        const QString r(QChar::ReplacementCharacter);
        QTest::newRow("plain") << u"Cafe Wi-Fi"_qs << u"Cafe Wi-Fi"_qs;
        // Markup characters come back as they are, neither stripped nor escaped. The result is
        // plain text, and a widget that interprets rich text would still read the tags.
        QTest::newRow("markup is text") << u"<b>x</b>&amp;"_qs << u"<b>x</b>&amp;"_qs;
        QTest::newRow("line feed and tab") << u"a\nb\tc"_qs << (u"a"_qs + r + u"b"_qs + r + u"c"_qs);
        // The length is passed explicitly because the text contains a NUL, at which fromUtf8 would
        // otherwise stop. The five bytes are x, bell, y, NUL and z, and each control becomes one
        // replacement character.
        QTest::newRow("bell and NUL")
            << QString::fromUtf8("x\x07y\0z", 5) << (u"x"_qs + r + u"y"_qs + r + u"z"_qs);
        QTest::newRow("C1 control") << (u"a"_qs + QChar(0x85) + u"b"_qs) << (u"a"_qs + r + u"b"_qs);
        QTest::newRow("line separator") << (u"a"_qs + QChar(0x2028)) << (u"a"_qs + r);
        // This character is invisible but reverses the display order of the text after it, so a
        // name could read differently from what it contains. It is replaced like a control
        // character.
        QTest::newRow("direction override") << (u"a"_qs + QChar(0x202E) + u"b"_qs) << (u"a"_qs + r + u"b"_qs);
        QTest::newRow("lone surrogate") << (u"a"_qs + QChar(0xD800) + u"b"_qs) << (u"a"_qs + r + u"b"_qs);
        // The invalid bytes are already replaced by fromUtf8, one replacement character each for
        // \xe9 and \xff. What is checked here is that display() leaves those characters alone.
        QTest::newRow("not UTF-8, decoded")
            << QString::fromUtf8("caf\xe9 \xff") << (u"caf"_qs + r + u" "_qs + r);
        // In UTF-16 this emoji is a surrogate pair. Replacing surrogates one code unit at a time
        // would destroy it, so only an unpaired one, as in the row further up, may be replaced.
        QTest::newRow("emoji kept") << u"Home \U0001F3E0"_qs << u"Home \U0001F3E0"_qs;
        // An SSID holds at most 32 bytes. Each letter here takes two bytes in UTF-8, so 16 of them
        // fill it, and the name must come back without being shortened.
        const QString longest = QString::fromUtf8("\xc3\xa9").repeated(16); // 32 bytes
        QTest::newRow("32 bytes") << longest << longest;
    }
    void ssidDisplay()
    {
        QFETCH(QString, ssid);
        QTEST(SsidText::display(ssid), "shown");
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsRules)
#include "test_settings_rules.moc"
