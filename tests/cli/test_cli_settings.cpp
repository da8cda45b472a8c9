/*
 * Checks how the command line tool reads, parses, judges and reports settings, first by direct
 * calls and then end to end. The direct tests follow the order a set command takes: words become
 * changes, text values are cast to typed ones, a change is evaluated against the current settings,
 * and the decision becomes a printed line. The final test starts the real tool against a simulated
 * daemon and compares its output, its exit code and the setting requests the daemon recorded.
 * Expected texts are compared character by character, so a change of wording or padding in the
 * tool has to be made here as well.
 */
#include "appcli/commands/CLISettingsCommands.h"
#include "CliProcessRun.h"

#include "SimHarness.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

// Qt Test carries row values in QVariant, so the types used in addColumn and QFETCH must be known
// to the meta type system. The macro has to stand at global scope, before the first use of the
// type in a column.
Q_DECLARE_METATYPE(SettingItemCLI)
Q_DECLARE_METATYPE(CLISettingValue)
Q_DECLARE_METATYPE(ZQSettings)

namespace {

using S = SettingItemCLI;

// Builds an expected listing row: the name and its colon are padded with blanks to 35 characters,
// then the value follows. "Kill Switch:" has 12 characters and so gets 23 blanks. A name longer
// than the column would not be cut, since leftJustified does not truncate by default.
QString listingLine(const char *name, const QString &value)
{
    return QString(QString::fromLatin1(name) + QLatin1Char(':')).leftJustified(35) + value;
}

// Wraps a text value as the parser delivers it, before castProvidedValues turns "on" into true or
// a protocol name into an XQVPNProtocol.
CLISettingValue text(const char *value)
{
    return QString::fromLatin1(value);
}

// Wraps a list value. A single name stays a list here, which matters because text("Home") is
// dropped by the cast and refused by evaluate for the trusted list.
CLISettingValue names(const QStringList &list)
{
    return list;
}

// The setting requests other clients sent, as "method {params}", once they all have gone.
QStringList settingRequests(RawClient &control)
{
    // Sends one control call and unwraps its "result" object. If the reply has none, toObject()
    // yields an empty object, so the callers below see empty lists instead of failing.
    const auto result = [&control](const char *method) {
        return control.call(QString::fromLatin1(method)).value(QLatin1String("result")).toObject();
    };
    // Waits up to 20 seconds until the only client left is the control connection itself, matched
    // by its own id. Reading the log earlier could miss requests of a tool that is still
    // connected.
    const bool othersGone = QTest::qWaitFor(
        [&] {
            const QJsonObject clients = result("control.clients");
            const QJsonArray list = clients.value(QLatin1String("clients")).toArray();
            return list.size() == 1 && list.first().toObject().value(QLatin1String("clientId")) ==
                                           clients.value(QLatin1String("self"));
        },
        20000);
    // Returns a marker that equals no expected list, so a timeout fails the comparison with a
    // readable reason, even in rows that expect no requests.
    if (!othersGone)
        return {QStringLiteral("<clients still connected>")};
    // Just the methods that change a setting are kept. Whatever else the log holds is left out, so
    // rows need not list it.
    const QStringList methods{QStringLiteral("setNetworkSetting"), QStringLiteral("setGeneralSetting"),
                              QStringLiteral("changeVPNProtocol"),
                              QStringLiteral("userUpdateTrustedNetworks")};
    QStringList requests;
    // The order of the log is kept, so rows also check in which order the changes were sent.
    for (const QJsonValue &value : result("control.requests").value(QLatin1String("requests")).toArray()) {
        const QJsonObject request = value.toObject();
        const QString method = request.value(QLatin1String("method")).toString();
        if (methods.contains(method)) {
            // QJsonObject keeps its keys sorted, which makes the compact text stable: "isOn" comes
            // before "item" however the sender ordered them, as in setNetworkSetting
            // {"isOn":true,"item":0}.
            requests.append(method + QLatin1Char(' ') +
                            QString::fromUtf8(QJsonDocument(request.value(QLatin1String("params")).toObject())
                                                  .toJson(QJsonDocument::Compact)));
        }
    }
    return requests;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row; the _data slots are not tests
// themselves.
class TestCliSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before all other tests. The environment is held in a member so that it outlasts this
    // slot; commands() makes a further one for each of its rows.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // Pins down what counts as the same key: letter case and blanks are ignored, while other
    // characters such as a dash are significant. The item column is an int so that a row can also
    // say that nothing is found.
    void keyLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("item"); // -1: none
        QTest::newRow("exact") << QStringLiteral("killswitch") << int(S::killSwitch);
        QTest::newRow("mixed case") << QStringLiteral("KillSwitch") << int(S::killSwitch);
        QTest::newRow("blank inside") << QStringLiteral("kill switch") << int(S::killSwitch);
        QTest::newRow("blanks around, upper case") << QStringLiteral(" ALWAYS ON ") << int(S::alwaysOn);
        QTest::newRow("second key") << QStringLiteral("vpnProtocol") << int(S::vpnProtocol);
        // The short form without "list" means the on/off status, so the two trusted WiFi items
        // stay apart.
        QTest::newRow("status, not list") << QStringLiteral("trustedwifi") << int(S::trustedWifiStatus);
        QTest::newRow("list") << QStringLiteral("Trusted WiFi List") << int(S::trustedWifiList);
        QTest::newRow("read-only alias") << QStringLiteral("twnlist") << int(S::wiredTrustedNetworksList);
        QTest::newRow("third alias") << QStringLiteral("usevpninterfacedns") << int(S::stubDNSLeak);
        QTest::newRow("notifications alias") << QStringLiteral("notifications") << int(S::showNotifications);
        QTest::newRow("silent update alias") << QStringLiteral("silentupdate") << int(S::autoUpdate);
        QTest::newRow("dash is not a blank") << QStringLiteral("kill-switch") << -1;
        // A name shown in the listing is not automatically a key. "Trusted WiFi List" works
        // because its lower-case form without blanks is one, but "Enable Notifications" is not
        // accepted although "notifications" is.
        QTest::newRow("display name with its own words") << QStringLiteral("Enable Notifications") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    // Turns the optional result into the int form of the table, with -1 for an empty optional.
    void keyLookup()
    {
        QFETCH(QString, key);
        QFETCH(int, item);
        const auto found = settingItemCLIFromKey(key);
        QCOMPARE(found ? int(*found) : -1, item);
    }

    // Guards the alias table as a whole: each item has at least one key, no key appears twice, and
    // looking a key up leads back to the item that lists it. A shared key would make the lookup
    // depend on table order.
    void keySetsAreDisjoint()
    {
        // The count has to be raised when an item is added; the "all settings" row of
        // commands_data() then needs a further line too.
        QCOMPARE(allSettingItemsCLI().size(), 16);
        QSet<QString> seen;
        for (SettingItemCLI item : allSettingItemsCLI()) {
            const QStringList keys = settingItemCLIKeys(item);
            QVERIFY(!keys.isEmpty());
            for (const QString &key : keys) {
                // Names the repeated key in the failure message, since the loop has no row name to
                // tell which one it was.
                QVERIFY2(!seen.contains(key), qPrintable(key));
                seen.insert(key);
                QCOMPARE(settingItemCLIFromKey(key), std::optional(item));
            }
        }
    }

    // Covers which items a read command selects. No words, or "get" alone, mean all items in their
    // standard order; otherwise the items follow the order of the words.
    void readSelection_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<SettingItemCLI>>("items");
        QTest::addColumn<QString>("error");
        QTest::newRow("none: all") << QStringList() << allSettingItemsCLI() << QString();
        QTest::newRow("get alone: all") << cliWords("get") << allSettingItemsCLI() << QString();
        // "set" as the first word is refused for reading, and no items are returned with the
        // error.
        QTest::newRow("set first") << cliWords("set alwayson") << QList<SettingItemCLI>()
                                   << QStringLiteral("Error: Incorrect argument to read settings");
        QTest::newRow("argument order kept")
            << cliWords("killswitch alwayson") << QList<SettingItemCLI>{S::killSwitch, S::alwaysOn}
            << QString();
        // Unknown words are skipped without an error and repeated keys are not merged, so
        // "protocol nosuch protocol" gives the protocol twice.
        QTest::newRow("get then keys, twice named twice")
            << cliWords("get protocol nosuch protocol")
            << QList<SettingItemCLI>{S::vpnProtocol, S::vpnProtocol} << QString();
        QTest::newRow("one word with a blank") << QStringList{QStringLiteral("kill switch")}
                                               << QList<SettingItemCLI>{S::killSwitch} << QString();
        // Words are looked up one at a time and not joined: "kill" and "switch" each match
        // nothing. The result is an empty selection without an error, unlike the empty argument
        // list, which selects everything.
        QTest::newRow("two words find nothing")
            << cliWords("kill switch") << QList<SettingItemCLI>() << QString();
        // After the first position "get" is treated as an ordinary word; it matches no key and is
        // skipped.
        QTest::newRow("get is only special first")
            << cliWords("alwayson get") << QList<SettingItemCLI>{S::alwaysOn} << QString();
    }

    // An absent error is compared as an empty string, so the rows use QString() to say that no
    // error is expected.
    void readSelection()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<SettingItemCLI>, items);
        QFETCH(QString, error);
        const CLISettingsSelection selection = CLISettingsCommands::defineGetNetworkItemsFromArgs(arguments);
        QCOMPARE(selection.items, items);
        QCOMPARE(selection.error.value_or(QString()), error);
    }

    // Checks the listing text against hand-written padding instead of listingLine(), so the column
    // width is checked independently of that helper.
    void listing()
    {
        ZQSettings settings;
        // The first argument is the value and the second tells whether it is enforced.
        settings.alwaysOn = ZQSettingBoolItem(true, true);
        settings.vpnProtocol = ZQSettingStringItem(QStringLiteral("wireguard"), true);
        settings.trustedWifiList.networks = {ZQWiFiNetwork(QStringLiteral("Home")),
                                             ZQWiFiNetwork(QStringLiteral("Office"))};
        settings.wiredTrustedNetworksList.networks = {
            ZQWiredNetwork{QStringLiteral("Dock"), QStringLiteral("aa:bb")}};
        // The order differs from the standard one and ends with an item left at its default, which
        // shows that the listing follows the given order.
        const QList<SettingItemCLI> items{S::alwaysOn, S::vpnProtocol, S::trustedWifiList,
                                          S::wiredTrustedNetworksList, S::killSwitch};
        // Compared line by line so that a failure points to one line. The protocol line has two
        // sources: the protocol in use, passed as an argument (OpenVPN), and the configured
        // default from the settings (wireguard). Its enforced mark is lower case after two blanks,
        // while on/off items use " (Enforced)".
        QCOMPARE(
            CLISettingsCommands::settingsListing(items, settings, XQVPNProtocol::openVPN)
                .split(QLatin1Char('\n')),
            (QStringList{
                QStringLiteral("Always ON:                         on (Enforced)"),
                QStringLiteral("Protocol:                          OpenVPN, default: wireguard  (enforced)"),
                QStringLiteral("Trusted WiFi List:                 \"Home\", \"Office\""),
                QStringLiteral("Trusted Wired Networks List:       \"Dock\""),
                QStringLiteral("Kill Switch:                       off")}));

        // With untouched settings an empty network list reads "none", and the protocol line ends
        // in a blank where the enforced mark would follow.
        const ZQSettings defaults;
        QCOMPARE(CLISettingsCommands::settingsListing({S::trustedWifiList, S::vpnProtocol}, defaults,
                                                      XQVPNProtocol::wireGuard),
                 QStringLiteral("Trusted WiFi List:                 none\n"
                                "Protocol:                          Wireguard, default: automatic "));
        // No items give an empty text. The tool prints that as one empty line, as the "nothing
        // matches" row of commands_data() expects.
        QCOMPARE(CLISettingsCommands::settingsListing({}, defaults, XQVPNProtocol::automatic), QString());
    }

    // Covers the two notations of a set command. Words of the form key=value with a known key are
    // looked for first; if there are some, they alone count. Otherwise the first word is taken as
    // the key and what follows as the value.
    void setParsing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<CLISettingChange>>("changes");
        QTest::addColumn<QString>("error");
        using Changes = QList<CLISettingChange>;
        QTest::newRow("no arguments")
            << QStringList() << Changes() << QStringLiteral("Error: Incorrect argument to set settings");
        QTest::newRow("equal notation, argument order")
            << cliWords("alwayson=on killswitch=on")
            << Changes{{S::alwaysOn, text("on")}, {S::killSwitch, text("on")}} << QString();
        QTest::newRow("space notation")
            << cliWords("alwayson on") << Changes{{S::alwaysOn, text("on")}} << QString();
        // An item with a single value takes just the word after the key. A list item takes all the
        // remaining words instead, as "list by words" shows.
        QTest::newRow("space notation ignores extra words")
            << cliWords("Protocol OpenVPN extra") << Changes{{S::vpnProtocol, text("OpenVPN")}} << QString();
        // One match in equal notation is enough to turn space notation off, so "killswitch on" has
        // no effect here.
        QTest::newRow("equal notation wins, rest ignored")
            << cliWords("alwayson=on killswitch on") << Changes{{S::alwaysOn, text("on")}} << QString();
        // The blank stays part of the value. It matters later, because the cast accepts the exact
        // words "on" and "off" and would drop " on".
        QTest::newRow("equal value untrimmed") << QStringList{QStringLiteral("alwayson= on")}
                                               << Changes{{S::alwaysOn, text(" on")}} << QString();
        QTest::newRow("key with a blank") << QStringList{QStringLiteral("Kill Switch=off")}
                                          << Changes{{S::killSwitch, text("off")}} << QString();
        // In equal notation the value is split at commas and the names are trimmed: "Home, Office"
        // gives "Home" and "Office". In space notation the words are the names already, so a comma
        // stays inside its name.
        QTest::newRow("list split and trimmed")
            << QStringList{QStringLiteral("trustedwifilist=Home, Office")}
            << Changes{{S::trustedWifiList, names({QStringLiteral("Home"), QStringLiteral("Office")})}}
            << QString();
        QTest::newRow("list by words")
            << cliWords("trustedwifilist Home Office")
            << Changes{{S::trustedWifiList, names({QStringLiteral("Home"), QStringLiteral("Office")})}}
            << QString();
        QTest::newRow("list word keeps its comma")
            << cliWords("trustedwifilist Home,Office")
            << Changes{{S::trustedWifiList, names({QStringLiteral("Home,Office")})}} << QString();
        // Splitting an empty text gives a list with one empty name, not an empty list. The parser
        // lets it pass; evaluate() refuses it afterwards as an incorrect type.
        QTest::newRow("list with nothing after =")
            << cliWords("trustedwifilist=") << Changes{{S::trustedWifiList, names({QString()})}} << QString();
        // A word with two equals signs is no key=value pair, so the parser falls back to space
        // notation. There it finds one word where a key and a value are needed, hence the error
        // about the number of arguments.
        QTest::newRow("two equals signs skipped, one word left")
            << cliWords("alwayson=on=off") << Changes()
            << QStringLiteral("Error: Input incorrect, number of arguments are incorrect");
        // Neither key is known, so space notation is tried: "foo=on" becomes the key and "bar=off"
        // the value. The count is right this time and the error is about the key.
        QTest::newRow("unknown equal keys fall to space notation")
            << cliWords("foo=on bar=off") << Changes()
            << QStringLiteral("Error: Input incorrect, CLI doesn' support this setting key");
        // One known key is enough for equal notation to succeed, and the unknown one is then
        // dropped without a message.
        QTest::newRow("unknown equal key skipped")
            << cliWords("foo=on crashreport=off") << Changes{{S::crashReport, text("off")}} << QString();
        QTest::newRow("one word") << cliWords("alwayson") << Changes()
                                  << QStringLiteral(
                                         "Error: Input incorrect, number of arguments are incorrect");
        QTest::newRow("unknown key") << cliWords("nosuch on") << Changes()
                                     << QStringLiteral(
                                            "Error: Input incorrect, CLI doesn' support this setting key");
    }

    // Changes and error are both compared in every row, so an error row also proves that no
    // changes come back along with the error.
    void setParsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<CLISettingChange>, changes);
        QFETCH(QString, error);
        const CLISettingChanges parsed = CLISettingsCommands::defineSetNetworkItemsFromArgs(arguments);
        QCOMPARE(parsed.changes, changes);
        QCOMPARE(parsed.error.value_or(QString()), error);
    }

    // Feeds a mixed list through the cast, which keeps the order and silently drops what it cannot
    // use. Of the 14 entries 4 remain.
    void cast()
    {
        // The dropped entries show the rules: on/off values must be exactly "on" or "off", so
        // "ON", " off" and "true" go; read-only items go whatever their value; an unknown protocol
        // such as "ikev2" goes; and the trusted list needs a list, not a text. Protocol names are
        // matched without regard to case.
        const QList<CLISettingChange> parsed{
            {S::alwaysOn, text("on")},
            {S::killSwitch, text("ON")},
            {S::autoUpdate, text("off")},
            {S::crashReport, text(" off")},
            {S::forcedUpdate, text("on")},
            {S::stubDNSLeak, text("off")},
            {S::disableSignOut, text("on")},
            {S::wiredTrustedNetworksEnabled, text("on")},
            {S::wiredTrustedNetworksList, names({QStringLiteral("x")})},
            {S::vpnProtocol, text("WireGuard")},
            {S::vpnProtocol, text("ikev2")},
            {S::trustedWifiList, names({QStringLiteral("Home")})},
            {S::trustedWifiList, text("Home")},
            {S::showIASecurity, text("true")},
        };
        QCOMPARE(CLISettingsCommands::castProvidedValues(parsed),
                 (QList<CLISettingChange>{{S::alwaysOn, true},
                                          {S::autoUpdate, false},
                                          {S::vpnProtocol, XQVPNProtocol::wireGuard},
                                          {S::trustedWifiList, names({QStringLiteral("Home")})}}));
    }

    // Covers the verdict on one typed change against given settings. Three settings objects are
    // shared by the rows: untouched defaults, one with enforced items, and one with Always-On
    // switched on but not enforced.
    void evaluate_data()
    {
        QTest::addColumn<SettingItemCLI>("item");
        QTest::addColumn<CLISettingValue>("value");
        QTest::addColumn<ZQSettings>("settings");
        QTest::addColumn<QString>("decision");
        ZQSettings plain;
        ZQSettings enforced;
        enforced.alwaysOn = ZQSettingBoolItem(true, true);
        enforced.vpnProtocol.enforced = true;
        enforced.trustedWifiList.enforced = true;
        // Always-On is on in this object too, so the kill switch row is stopped by enforcement and
        // not by the missing feature.
        enforced.killSwitch = ZQSettingBoolItem(false, true);
        ZQSettings alwaysOn;
        alwaysOn.alwaysOn.value = true;
        // Qt Test checks the type of each value streamed into a row. A bare bool or protocol would
        // not match the CLISettingValue column, so the values are converted once here.
        const CLISettingValue on = true;
        const CLISettingValue off = false;
        const CLISettingValue wireGuard = XQVPNProtocol::wireGuard;
        QTest::newRow("on/off allowed") << S::connectOnLaunch << on << plain << QStringLiteral("Allowed");
        QTest::newRow("on/off already")
            << S::connectOnLaunch << off << plain << QStringLiteral("Already Installed");
        QTest::newRow("on/off wrong type")
            << S::connectOnLaunch << text("on") << plain << QStringLiteral("Incorrect type");
        // Enforcement is judged before equality: the value is already on, yet the answer is
        // "Enforced by Admin" and not "Already Installed".
        QTest::newRow("enforced, same value")
            << S::alwaysOn << on << enforced << QStringLiteral("Enforced by Admin");
        QTest::newRow("enforced, other value")
            << S::alwaysOn << off << enforced << QStringLiteral("Enforced by Admin");
        QTest::newRow("kill switch needs Always-On")
            << S::killSwitch << on << plain << QStringLiteral("Required another feature, Always ON");
        // Always-On is required just for switching the kill switch on. Switching it off when it is
        // off already is reported as no change.
        QTest::newRow("kill switch off without Always-On")
            << S::killSwitch << off << plain << QStringLiteral("Already Installed");
        QTest::newRow("kill switch with Always-On")
            << S::killSwitch << on << alwaysOn << QStringLiteral("Allowed");
        QTest::newRow("kill switch enforced")
            << S::killSwitch << on << enforced << QStringLiteral("Enforced by Admin");
        // The evaluation lets this item through although no request exists for it; that shows up
        // later, when nothing is sent and decisionLine() reports it.
        QTest::newRow("IA security passes") << S::showIASecurity << off << plain << QStringLiteral("Allowed");
        QTest::newRow("protocol allowed")
            << S::vpnProtocol << wireGuard << plain << QStringLiteral("Allowed");
        // The comparison is with the protocol in use, which evaluate() passes as openVPN, and not
        // with the default stored in the settings.
        QTest::newRow("protocol in use") << S::vpnProtocol << CLISettingValue(XQVPNProtocol::openVPN) << plain
                                         << QStringLiteral("Already Installed");
        QTest::newRow("protocol enforced")
            << S::vpnProtocol << wireGuard << enforced << QStringLiteral("Enforced by Admin");
        QTest::newRow("protocol wrong type")
            << S::vpnProtocol << text("wireguard") << plain << QStringLiteral("Incorrect type");
        QTest::newRow("list allowed")
            << S::trustedWifiList << names({QStringLiteral("Home"), QStringLiteral("Lab")}) << plain
            << QStringLiteral("Allowed");
        QTest::newRow("list enforced") << S::trustedWifiList << names({QStringLiteral("Home")}) << enforced
                                       << QStringLiteral("Enforced by Admin");
        QTest::newRow("list empty") << S::trustedWifiList << names({}) << plain
                                    << QStringLiteral("Incorrect type");
        // One empty or blank name makes the whole list unacceptable; the good name next to it is
        // not taken over alone.
        QTest::newRow("list with an empty name")
            << S::trustedWifiList << names({QStringLiteral("Home"), QString()}) << plain
            << QStringLiteral("Incorrect type");
        QTest::newRow("list with a blank name") << S::trustedWifiList << names({QStringLiteral("  ")})
                                                << plain << QStringLiteral("Incorrect type");
        QTest::newRow("list wrong type")
            << S::trustedWifiList << text("Home") << plain << QStringLiteral("Incorrect type");
        // The cast normally drops read-only items before they get here. A direct call must still
        // be refused, even with a value of the matching type.
        QTest::newRow("read-only") << S::forcedUpdate << on << plain << QStringLiteral("Denied");
        QTest::newRow("read-only list") << S::wiredTrustedNetworksList << names({QStringLiteral("x")})
                                        << plain << QStringLiteral("Denied");
    }

    // Compares the description instead of the kind, so that the feature named in "Required another
    // feature, Always ON" is checked as well.
    void evaluate()
    {
        QFETCH(SettingItemCLI, item);
        QFETCH(CLISettingValue, value);
        QFETCH(ZQSettings, settings);
        QFETCH(QString, decision);
        QCOMPARE(CLISettingsCommands::evaluate(item, value, settings, XQVPNProtocol::openVPN).description(),
                 decision);
    }

    // Covers the printed sentence for each decision. The kind travels as an int, which needs no
    // meta type declaration, and is cast back in decisionLines(). The sent column tells whether a
    // request went out for the change.
    void decisionLines_data()
    {
        QTest::addColumn<SettingItemCLI>("item");
        QTest::addColumn<CLISettingValue>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("line");
        using K = EvaluationDecision::Kind;
        QTest::newRow("set on") << S::alwaysOn << CLISettingValue(true) << int(K::allowed) << true
                                << QStringLiteral("Always ON option was set to on");
        QTest::newRow("set protocol")
            << S::vpnProtocol << CLISettingValue(XQVPNProtocol::wireGuard) << int(K::allowed) << true
            << QStringLiteral("Protocol option was set to Wireguard");
        QTest::newRow("set list") << S::trustedWifiList
                                  << names({QStringLiteral("Home"), QStringLiteral("Office")})
                                  << int(K::allowed) << true
                                  << QStringLiteral("Trusted WiFi List was set to \"Home\", \"Office\"");
        // Allowed but not sent has a sentence of its own, so the tool does not claim a change that
        // never reached the daemon.
        QTest::newRow("nothing sent")
            << S::showIASecurity << CLISettingValue(true) << int(K::allowed) << false
            << QStringLiteral("IA Security Notifications option doesn't supported or daemon hasn't "
                              "got this option to change");
        QTest::newRow("already off") << S::killSwitch << CLISettingValue(false) << int(K::alreadyInstalled)
                                     << false << QStringLiteral("Kill Switch already set to off");
        // For on/off items the sentence repeats the value, while for the protocol it says "this
        // value" without naming it.
        QTest::newRow("already protocol")
            << S::vpnProtocol << CLISettingValue(XQVPNProtocol::automatic) << int(K::alreadyInstalled)
            << false << QStringLiteral("Protocol already set to this value");
        QTest::newRow("enforced") << S::crashReport << CLISettingValue(true) << int(K::enforcedByAdmin)
                                  << false << QStringLiteral("Crash Report is enforced");
        QTest::newRow("incorrect type")
            << S::trustedWifiList << names({}) << int(K::incorrectType) << false
            << QStringLiteral("Trusted WiFi List providen value has got incorrect type");
        QTest::newRow("denied") << S::forcedUpdate << CLISettingValue(true) << int(K::denied) << false
                                << QStringLiteral("Forced Update option doesn't supported \"set\" operation");
    }

    // The table has no row for a missing feature, because that decision also carries the feature
    // it needs and the rows build theirs with an empty second member. It is checked separately
    // below, with the same input in each run.
    void decisionLines()
    {
        QFETCH(SettingItemCLI, item);
        QFETCH(CLISettingValue, value);
        QFETCH(int, kind);
        QFETCH(bool, sent);
        QFETCH(QString, line);
        const EvaluationDecision decision{EvaluationDecision::Kind(kind), std::nullopt};
        QCOMPARE(CLISettingsCommands::decisionLine(item, value, decision, sent), line);
        QCOMPARE(CLISettingsCommands::decisionLine(
                     S::killSwitch, true, EvaluationDecision::requiredAnotherFeature(S::alwaysOn), false),
                 QStringLiteral("Kill Switch available only with Always ON option"));
    }

    // The real tool against the sim: printed lines, exit status and the requests the daemon got.
    void commands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QJsonObject>("settings"); // items replaced in the scenario's settings
        // The number the daemon state uses for the protocol. The listing rows tie 1 to Automatic
        // and 6 to Wireguard, and the "protocol change" row ties 2 to OpenVPN.
        QTest::addColumn<int>("protocolInUse");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("requests");

        // Builds an on/off item in the form the daemon settings use, not enforced unless asked
        // for.
        const auto item = [](bool value, bool enforced = false) {
            return QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("enforced"), enforced}};
        };
        const auto key = [](const char *name) { return QString::fromLatin1(name); };
        const QStringList none;
        // Printed when the words parsed well but the cast left no usable change.
        const QStringList badFormat{QStringLiteral("Error: Input arguments incorrect or use bad format")};

        // Reads the scenario's settings without replacing any, so the values come from the
        // simulator's own defaults. The order is the standard order of all the items.
        QTest::newRow("all settings")
            << cliWords("settings") << QJsonObject() << 1
            << QStringList{listingLine("Protocol", QStringLiteral("Automatic, default: automatic ")),
                           listingLine("Always ON", QStringLiteral("off")),
                           listingLine("Automatic Wifi Security", QStringLiteral("on (Enforced)")),
                           listingLine("Trusted WiFi Status", QStringLiteral("off")),
                           listingLine("Trusted WiFi List", QStringLiteral("\"Acme-Office\"")),
                           listingLine("Kill Switch", QStringLiteral("off")),
                           listingLine("Connect On Launch", QStringLiteral("off")),
                           listingLine("Enable Notifications", QStringLiteral("on")),
                           listingLine("IA Security Notifications", QStringLiteral("on")),
                           listingLine("Auto Update", QStringLiteral("on")),
                           listingLine("Crash Report", QStringLiteral("off (Enforced)")),
                           listingLine("Forced Update", QStringLiteral("off (Enforced)")),
                           listingLine("Use VPN Interface DNS", QStringLiteral("on (Enforced)")),
                           listingLine("Disable Sign Out", QStringLiteral("off (Enforced)")),
                           listingLine("Trusted Wired Networks Status", QStringLiteral("off (Enforced)")),
                           listingLine("Trusted Wired Networks List", QStringLiteral("none"))}
            << 0 << none;
        QTest::newRow("chosen settings, enforced protocol")
            << cliWords("settings get killswitch protocol")
            << QJsonObject{{key("vpnProtocol"),
                            QJsonObject{{key("value"), key("wireguard")}, {key("enforced"), true}}}}
            << 6
            << QStringList{listingLine("Kill Switch", QStringLiteral("off")),
                           listingLine("Protocol",
                                       QStringLiteral("Wireguard, default: wireguard  (enforced)"))}
            << 0 << none;
        // The two words match no key, so the listing is empty. The tool prints one empty line and
        // still exits with 0.
        QTest::newRow("nothing matches")
            << cliWords("settings kill switch") << QJsonObject() << 1 << QStringList{QString()} << 0 << none;
        // The first word here still reaches the read command, which then gets "set" as its own
        // first argument and refuses it. With "settings set" the words go to the set command,
        // whose error in the next row is a different one.
        QTest::newRow("read with set first")
            << cliWords("settingsx set") << QJsonObject() << 1
            << QStringList{QStringLiteral("Error: Incorrect argument to read settings")} << 1 << none;
        QTest::newRow("set without arguments")
            << cliWords("settings set") << QJsonObject() << 1
            << QStringList{QStringLiteral("Error: Incorrect argument to set settings")} << 1 << none;
        // "ON" passes the parser but not the cast. Nothing is left to do, so the tool reports a
        // bad format and sends no request.
        QTest::newRow("values are exact lower case")
            << cliWords("settings set alwayson ON") << QJsonObject() << 1 << badFormat << 1 << none;
        QTest::newRow("read-only dropped")
            << cliWords("settings set forcedupdate=on") << QJsonObject() << 1 << badFormat << 1 << none;
        QTest::newRow("unknown key") << cliWords("settings set nosuch on") << QJsonObject() << 1
                                     << QStringList{QStringLiteral(
                                            "Error: Input incorrect, CLI doesn' support this setting key")}
                                     << 1 << none;
        // Network and general settings have separate requests with separate numbering: item 0 is
        // Always-On in the first and Connect On Launch in the second.
        QTest::newRow("two changes") << cliWords("settings set alwayson=on connectonlaunch=on")
                                     << QJsonObject() << 1
                                     << QStringList{QStringLiteral("Always ON option was set to on"),
                                                    QStringLiteral("Connect On Launch option was set to on")}
                                     << 0
                                     << QStringList{
                                            QStringLiteral("setNetworkSetting {\"isOn\":true,\"item\":0}"),
                                            QStringLiteral("setGeneralSetting {\"isOn\":true,\"item\":0}")};
        // Always-On is off when the command starts. The kill switch is accepted because the change
        // made just before it counts, so the order of the words matters; alone it is refused, as
        // in the "kill switch needs Always-On" row.
        QTest::newRow("kill switch after Always-On in one command")
            << cliWords("settings set alwayson=on killswitch=on") << QJsonObject() << 1
            << QStringList{QStringLiteral("Always ON option was set to on"),
                           QStringLiteral("Kill Switch option was set to on")}
            << 0
            << QStringList{QStringLiteral("setNetworkSetting {\"isOn\":true,\"item\":0}"),
                           QStringLiteral("setNetworkSetting {\"isOn\":true,\"item\":1}")};
        QTest::newRow("equal notation first, rest ignored")
            << cliWords("settings set autoupdate=off killswitch on") << QJsonObject() << 1
            << QStringList{QStringLiteral("Auto Update option was set to off")} << 0
            << QStringList{QStringLiteral("setGeneralSetting {\"isOn\":false,\"item\":3}")};
        QTest::newRow("kill switch needs Always-On")
            << cliWords("settings set killswitch on") << QJsonObject() << 1
            << QStringList{QStringLiteral("Kill Switch available only with Always ON option")} << 1 << none;
        // Both are on at the start. One word from the user leads to two requests, Always-On first
        // and then the kill switch, but a single line is printed, for the change the user asked
        // for.
        QTest::newRow("Always-On off takes the kill switch along")
            << cliWords("settings set alwayson off")
            << QJsonObject{{key("alwaysOn"), item(true)}, {key("killSwitch"), item(true)}} << 1
            << QStringList{QStringLiteral("Always ON option was set to off")} << 0
            << QStringList{QStringLiteral("setNetworkSetting {\"isOn\":false,\"item\":0}"),
                           QStringLiteral("setNetworkSetting {\"isOn\":false,\"item\":1}")};
        // Crash Report is off already and WiFi security would change, yet both get the same
        // answer. A refusal by enforcement ends with exit code 1.
        QTest::newRow("enforced, either value")
            << cliWords("settings set crashreport=off wifisecurity=off") << QJsonObject() << 1
            << QStringList{QStringLiteral("Crash Report is enforced"),
                           QStringLiteral("Automatic Wifi Security is enforced")}
            << 1 << none;
        QTest::newRow("enforced protocol")
            << cliWords("settings set protocol openvpn")
            << QJsonObject{{key("vpnProtocol"),
                            QJsonObject{{key("value"), key("wireguard")}, {key("enforced"), true}}}}
            << 6 << QStringList{QStringLiteral("Protocol is enforced")} << 1 << none;
        // A value that is set already counts as success: exit code 0 and no request, unlike an
        // enforced one.
        QTest::newRow("protocol in use")
            << cliWords("settings set protocol automatic") << QJsonObject() << 1
            << QStringList{QStringLiteral("Protocol already set to this value")} << 0 << none;
        QTest::newRow("protocol change")
            << cliWords("settings set vpnprotocol=OpenVPN") << QJsonObject() << 1
            << QStringList{QStringLiteral("Protocol option was set to OpenVPN")} << 0
            << QStringList{QStringLiteral("changeVPNProtocol {\"protocol\":2}")};
        // Written as a list so that the blank after the comma stays inside one argument. The
        // command gives network names alone, so the request carries an empty bssid for each.
        QTest::newRow("trusted list, one argument")
            << QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                           QStringLiteral("trustedwifilist=Home, Office")}
            << QJsonObject() << 1
            << QStringList{QStringLiteral("Trusted WiFi List was set to \"Home\", \"Office\"")} << 0
            << QStringList{QStringLiteral(
                   "userUpdateTrustedNetworks {\"networks\":[{\"bssid\":\"\",\"ssid\":\"Home\"},"
                   "{\"bssid\":\"\",\"ssid\":\"Office\"}]}")};
        QTest::newRow("trusted list, comma kept")
            << cliWords("settings set trustedwifilist Home,Office") << QJsonObject() << 1
            << QStringList{QStringLiteral("Trusted WiFi List was set to \"Home,Office\"")} << 0
            << QStringList{QStringLiteral(
                   "userUpdateTrustedNetworks {\"networks\":[{\"bssid\":\"\",\"ssid\":\"Home,Office\"}]}")};
        // The single empty name passes the parser and the cast and is refused by the evaluation.
        // That is why the message names the item instead of reporting a bad format.
        QTest::newRow("trusted list, empty name refused")
            << cliWords("settings set trustedwifilist=") << QJsonObject() << 1
            << QStringList{QStringLiteral("Trusted WiFi List providen value has got incorrect type")} << 1
            << none;
        QTest::newRow("trusted list enforced")
            << cliWords("settings set trustedwifilist Home")
            << QJsonObject{{key("trustedWifiList"),
                            QJsonObject{{key("enforced"), true}, {key("networks"), QJsonArray()}}}}
            << 1 << QStringList{QStringLiteral("Trusted WiFi List is enforced")} << 1 << none;
        // The item is set to off first, so that "on" is a real change. No request goes out for it,
        // and the tool reports that and exits with 1.
        QTest::newRow("IA security has no request")
            << cliWords("settings set iasecurity=on")
            << QJsonObject{{key("showIASecurityNotifications"), item(false)}} << 1
            << QStringList{QStringLiteral("IA Security Notifications option doesn't supported or daemon "
                                          "hasn't got this option to change")}
            << 1 << none;
    }

    // Each row gets its own environment, simulator and control connection, so that recorded
    // requests and changed settings do not carry over to the next row.
    void commands()
    {
        QFETCH(QStringList, words);
        QFETCH(QJsonObject, settings);
        QFETCH(int, protocolInUse);
        QFETCH(QStringList, expected);
        QFETCH(int, exitCode);
        QFETCH(QStringList, requests);
        TestEnvironment env;
        // The callback adapts the scenario for this row. A replaced item takes the place of the
        // whole default item and is not merged with it, so a row must give all the fields it
        // needs.
        SimProcess sim(true, [&](QJsonObject &scenario) {
            QJsonObject state = scenario.value(QLatin1String("state")).toObject();
            QJsonObject current = state.value(QLatin1String("settings")).toObject();
            for (auto it = settings.begin(); it != settings.end(); ++it)
                current.insert(it.key(), it.value());
            // QJsonObject values are copies, so the changed settings must be put back into the
            // state, and the state into the scenario. Without either step the row would run on the
            // default settings.
            state.insert(QStringLiteral("settings"), current);
            state.insert(QStringLiteral("currentVPNProtocol"), protocolInUse);
            scenario.insert(QStringLiteral("state"), state);
        });
        QVERIFY(sim.started());
        // Connected apart from the tool, so that it can ask for the client list and the request
        // log after the tool has gone. Its own entry is the one settingRequests() expects to
        // remain.
        RawClient control(sim.socketPath());
        control.hello(0);

        CliRun run(words, sim.socketPath());
        // Waits for the tool to end before its output is looked at; on failure the simulator's log
        // is shown as the message.
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(run.commandLines(), expected);
        QCOMPARE(run.exitCode(), exitCode);
        // Must be empty even in rows that end with exit code 1, because the messages for the user
        // are expected among the command lines.
        QCOMPARE(run.errors(), QByteArray());
        // Comes last, since it waits for the tool's connection to disappear before it reads the
        // log.
        QCOMPARE(settingRequests(control), requests);
    }

private:
    // Empty until initTestCase() fills it; released together with the test object.
    std::unique_ptr<TestEnvironment> m_env;
};

// Supplies a main() with a QCoreApplication, which gives the event loop for processes and waiting
// without needing a display. The .moc file is included because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCliSettings)
#include "test_cli_settings.moc"
