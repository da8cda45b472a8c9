// The home tab's decisions without a window: what each connection state shows, which
// notification a state sends, which option chips show and the analytics records' parameters.

#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/chips/ConnectionOptionChipsType.h"
#include "ui/mainwindow/home/HomeNotificationChoice.h"
#include "ui/mainwindow/home/HomeStateDisplay.h"
#include "ui/mainwindow/home/HomeStatusAnalytics.h"

#include <QtTest>

using State = HomeStateDisplay::State;
using Ticker = HomeStateDisplay::Ticker;
using Visibility = HomeStateDisplay::Visibility;
using Notification = HomeStateDisplay::Notification;
using Chip = ConnectionOptionChipsType;
using P = AnalyticsParameter;

// Checks pure decision functions by feeding them plain facts and comparing the returned values, so
// no widget is ever created. The table-driven tests pair a data slot, which declares typed columns
// and streams rows, with a slot of the same name that Qt Test runs once per row; the others call
// the functions directly. Texts come from a stand-alone lookup that returns key names, and the
// analytics tests share one sample location. Each type used as a column must be a registered
// metatype, because Qt Test stores cells by type.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Ticker)
Q_DECLARE_METATYPE(Visibility)
Q_DECLARE_METATYPE(Notification)
Q_DECLARE_METATYPE(std::optional<ConnectButtonStates>)
Q_DECLARE_METATYPE(std::optional<FlagAnimationType>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(QList<Chip>)
Q_DECLARE_METATYPE(ConnectionOptionChip::Facts)

namespace {

// Texts by key name, so the choice is visible in the expectations.
QString keyText(int key)
{
    // The result for a key is its raw name and a literal placeholder, such as
    // "<automaticKeepingSafeMsg %1>". Code that fills the placeholder replaces the %1, while a %1
    // left in an expectation shows that no argument was put into that text.
    return u'<' + LocalizationKey::rawValue(LocalizationKey::Key(key)) + QStringLiteral(" %1>");
}

// Builds the sample location for the analytics tests. The item's name and the gateway location are
// deliberately different strings, so an expectation on one cannot be met by the other.
ZQNetworkItem paris()
{
    ZQNetworkItem item;
    item.id = QStringLiteral("par");
    item.name = QStringLiteral("Paris");
    XQVPNConfig config;
    config.gatewayLocation = QStringLiteral("Europe (Paris)");
    config.publicIP = QStringLiteral("203.0.113.9");
    item.vpnConfig = config;
    return item;
}

} // namespace

class TestHomeStatusDecisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayPerState_data()
    {
        // Rows must stream their values in exactly this column order and with these exact types,
        // since Qt Test matches cells by position and rejects a type mismatch at run time. That is
        // why label keys are wrapped in an explicit std::optional<int>.
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("trustedWired");
        QTest::addColumn<Ticker>("ticker");
        QTest::addColumn<std::optional<int>>("labelKey");
        QTest::addColumn<std::optional<ConnectButtonStates>>("button");
        QTest::addColumn<std::optional<FlagAnimationType>>("graphic");
        QTest::addColumn<Visibility>("info");
        QTest::addColumn<std::optional<bool>>("settingsLocked");
        QTest::addColumn<std::optional<bool>>("autoReconnect");
        QTest::addColumn<Visibility>("alwaysOnView");
        QTest::addColumn<Notification>("notification");
        QTest::addColumn<bool>("errorBanner");

        using B = ConnectButtonStates;
        using F = FlagAnimationType;
        // Empty optionals expect the display to carry no value at all for that field. For the bool
        // columns this differs from false: "disconnected" expects settingsLocked to be false,
        // while "connection error" expects it to be empty.
        const std::optional<int> none;
        const std::optional<bool> same;
        QTest::newRow("connecting") << State::connecting << false << false << Ticker::reset
                                    << std::optional<int>(LocalizationKey::mainViewConnectingToLabel)
                                    << std::optional(B::connecting) << std::optional(F::connecting)
                                    << Visibility::hidden << std::optional(true) << same
                                    << Visibility::unchanged << Notification::none << false;
        QTest::newRow("connected") << State::connected << false << false << Ticker::restart
                                   << std::optional<int>(LocalizationKey::mainViewConnectedToLabel)
                                   << std::optional(B::disconnect) << std::optional(F::connected)
                                   << Visibility::shown << std::optional(true) << same << Visibility::hidden
                                   << Notification::connected << false;
        // Differs from the plain connected row only in the Always-On input and the resulting
        // button, which becomes the disabled variant of disconnect.
        QTest::newRow("connected, Always-On")
            << State::connected << true << false << Ticker::restart
            << std::optional<int>(LocalizationKey::mainViewConnectedToLabel)
            << std::optional(B::disconnectDisabled) << std::optional(F::connected) << Visibility::shown
            << std::optional(true) << same << Visibility::hidden << Notification::connected << false;
        // A trusted wired network cancels the effect of Always-On on the button: with both inputs
        // true the expectation is the ordinary disconnect again.
        QTest::newRow("connected, Always-On on trusted wired")
            << State::connected << true << true << Ticker::restart
            << std::optional<int>(LocalizationKey::mainViewConnectedToLabel) << std::optional(B::disconnect)
            << std::optional(F::connected) << Visibility::shown << std::optional(true) << same
            << Visibility::hidden << Notification::connected << false;
        // Always-On is true here on purpose: it must not disable the button outside the connected
        // state, so the expectation stays the plain connect button.
        QTest::newRow("disconnected")
            << State::disconnected << true << false << Ticker::reset
            << std::optional<int>(LocalizationKey::mainViewConnectToLabel) << std::optional(B::connect)
            << std::optional(F::disconnected) << Visibility::hidden << std::optional(false) << same
            << Visibility::unchanged << Notification::disconnected << false;
        // The only row that expects the error banner. Ticker, label, button and settings lock have
        // nothing to apply, but the graphic still goes to disconnected and the connection info is
        // hidden.
        QTest::newRow("connection error")
            << State::connectionError << false << false << Ticker::unchanged << none << std::optional<B>()
            << std::optional(F::disconnected) << Visibility::hidden << same << same << Visibility::unchanged
            << Notification::none << true;
        // Shares label, button and graphic with "connecting", but leaves the ticker and connection
        // info unchanged. It is also the only row that expects an auto-reconnect value and the
        // Always-On view shown.
        QTest::newRow("Always-On reconnect")
            << State::alwaysOnReconnect << true << false << Ticker::unchanged
            << std::optional<int>(LocalizationKey::mainViewConnectingToLabel) << std::optional(B::connecting)
            << std::optional(F::connecting) << Visibility::unchanged << same << std::optional(true)
            << Visibility::shown << Notification::none << false;
    }
    void displayPerState()
    {
        QFETCH(State, state);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, trustedWired);
        // The two flags are passed by position, Always-On first and trusted wired second, so
        // swapping them would break the rows where they differ.
        const HomeStateDisplay d = HomeStateDisplay::forState(state, {alwaysOn, trustedWired});
        // QTEST compares the value with the current row's cell in the named column, so expected
        // values need no QFETCH of their own.
        QTEST(d.ticker, "ticker");
        QTEST(d.labelKey, "labelKey");
        QTEST(d.button, "button");
        QTEST(d.graphic, "graphic");
        QTEST(d.connectionInfo, "info");
        QTEST(d.vpnSettingsChangingDisabled, "settingsLocked");
        QTEST(d.autoReconnectInProgress, "autoReconnect");
        QTEST(d.alwaysOnReconnect, "alwaysOnView");
        QTEST(d.notification, "notification");
        QTEST(d.errorBanner, "errorBanner");
        // Every state but the Always-On banner refreshes the chips.
        QCOMPARE(d.refreshChips, state != State::alwaysOnReconnect);
    }

    void labelColours()
    {
        const QColor blue = NSColor::fromHex(u"#6E9DD9"_qs);
        // The colour is optional and is dereferenced here, so these states must supply one.
        // Connecting and disconnected share the blue.
        QCOMPARE(*HomeStateDisplay::forState(State::connecting, {}).labelColor, blue);
        QCOMPARE(*HomeStateDisplay::forState(State::disconnected, {}).labelColor, blue);
        QCOMPARE(*HomeStateDisplay::forState(State::connected, {}).labelColor,
                 NSColor::fromHex(u"#56B40A"_qs));
        QCOMPARE(*HomeStateDisplay::forState(State::alwaysOnReconnect, {}).labelColor, QColor(Qt::white));
        // The error state carries no label text in the table above, and correspondingly no colour.
        QVERIFY(!HomeStateDisplay::forState(State::connectionError, {}).labelColor);
    }

    void connectedNotification_data()
    {
        QTest::addColumn<bool>("wifiSecurity");
        QTest::addColumn<bool>("unsecured");
        QTest::addColumn<bool>("onLaunch");
        QTest::addColumn<std::optional<QString>>("location");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");

        const QString product = GlobalConstants::appProductName();
        // This is the expected description once the product name has replaced the placeholder. The
        // secured Wi-Fi case and the plain cases both use it.
        const QString safe = u"<automaticKeepingSafeMsg "_qs + product + u'>';
        const std::optional<QString> paris(u"Paris"_qs);
        // All three flags are true, which fixes the precedence: the secured Wi-Fi message wins
        // over the launch message.
        QTest::newRow("unsecured Wi-Fi, secured")
            << true << true << true << paris << u"Showing notification: Wi-Fi connection is secured"_qs
            << u"<autoConnectedToUnsecuredWiFiNotificationTitle %1>"_qs << safe;
        // An unsecured network alone is not enough. With Wi-Fi security off the choice falls
        // through to the launch message, whose title takes the location and whose description
        // takes the product name.
        QTest::newRow("unsecured, Wi-Fi security off: started on launch")
            << false << true << true << paris << u"Showing notification: Connected on launch to VPN"_qs
            << u"<connectedOnLaunchToVpnNotificationTitle Paris>"_qs
            << u"<connectedOnLaunchToVpnNotificationDescription "_qs + product + u'>';
        // Here Wi-Fi security is on but the network is not unsecured, so the Wi-Fi message must
        // not appear. The location is appended after the label text, which is why %1 survives in
        // the title.
        QTest::newRow("plain") << true << false << false << paris
                               << u"Showing notification: Connected to Paris"_qs
                               << u"<mainViewConnectedToLabel %1> Paris"_qs << safe;
        // A missing location becomes "N/A" in both the log line and the title, rather than leaving
        // a gap.
        QTest::newRow("no location") << false << false << false << std::optional<QString>()
                                     << u"Showing notification: Connected to N/A"_qs
                                     << u"<mainViewConnectedToLabel %1> N/A"_qs << safe;
        // The launch log line never names the location, so "N/A" shows up only in the title.
        QTest::newRow("no location on launch")
            << false << false << true << std::optional<QString>()
            << u"Showing notification: Connected on launch to VPN"_qs
            << u"<connectedOnLaunchToVpnNotificationTitle N/A>"_qs
            << u"<connectedOnLaunchToVpnNotificationDescription "_qs + product + u'>';
    }
    void connectedNotification()
    {
        QFETCH(bool, wifiSecurity);
        QFETCH(bool, unsecured);
        QFETCH(bool, onLaunch);
        QFETCH(std::optional<QString>, location);
        const HomeNotificationChoice choice =
            HomeNotificationChoice::connected({wifiSecurity, unsecured, onLaunch, location}, keyText);
        QTEST(choice.logLine, "log");
        QTEST(choice.title, "title");
        QTEST(choice.description, "description");
    }

    void disconnectedNotificationIsFixedEnglish()
    {
        const QString product = GlobalConstants::appProductName();
        // Unlike the connected and reconnecting choices, this one takes no text lookup, so its
        // wording cannot depend on localization keys.
        HomeNotificationChoice choice = HomeNotificationChoice::disconnected(u"Paris"_qs);
        QCOMPARE(choice.title, u"Disconnected from Paris"_qs);
        QCOMPARE(choice.description, u"You are now disconnected from "_qs + product);
        QCOMPARE(HomeNotificationChoice::disconnected(std::nullopt).title, u"Disconnected from N/A"_qs);
    }

    void reconnectNotification_data()
    {
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("killSwitch");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        const QString product = GlobalConstants::appProductName();
        // With Always-On, the kill switch selects between two titles and two descriptions. Both
        // titles keep their %1, while the product name goes into the descriptions.
        QTest::newRow("Always-On with Network Lock")
            << true << true << u"<autoReconnectStartedWithNetworkLockNotificationTitle %1>"_qs
            << u"<mainViewAutoReconnectSubheader "_qs + product + u'>';
        QTest::newRow("Always-On alone")
            << true << false << u"<autoReconnectStartedWithAlwaysOnNotificationTitle %1>"_qs
            << u"<autoReconnectStartedWithNetworkLockNotificationDescription "_qs + product + u'>';
        // Without Always-On the kill switch does not count.
        for (bool killSwitch : {false, true})
            QTest::addRow("without Always-On, kill switch %d", int(killSwitch))
                << false << killSwitch
                << u"<autoReconnectStartedWithoutNetworkLockNotificationTitle "_qs + product + u'>'
                << u"<autoReconnectStartedWithoutNetworkLockNotificationDescription "_qs + product + u'>';
    }
    void reconnectNotification()
    {
        QFETCH(bool, alwaysOn);
        QFETCH(bool, killSwitch);
        const HomeNotificationChoice choice =
            HomeNotificationChoice::reconnecting(alwaysOn, killSwitch, keyText);
        QTEST(choice.title, "title");
        QTEST(choice.description, "description");
        // The log reports both flags as they were passed in, even when the kill switch had no
        // influence on the text. For example, false and true give "AlwaysON: false, NetworkLock:
        // true".
        QCOMPARE(choice.logLine,
                 u"onReConnectingToVPN: presenting notification — AlwaysON: %1, NetworkLock: %2"_qs.arg(
                     alwaysOn ? u"true"_qs : u"false"_qs, killSwitch ? u"true"_qs : u"false"_qs));
    }

    void chipChoice_data()
    {
        QTest::addColumn<ConnectionOptionChip::Facts>("facts");
        QTest::addColumn<QList<Chip>>("chips");
        using Facts = ConnectionOptionChip::Facts;
        // Facts is filled by position and trailing members left out take their defaults, so these
        // rows depend on the member order. Empty facts must give no chips.
        QTest::newRow("nothing") << Facts{} << QList<Chip>{};
        QTest::newRow("Always-On") << Facts{true} << QList<Chip>{Chip::alwaysOn};
        // On a trusted wired network the Always-On chip gives way to the trusted one.
        QTest::newRow("Always-On on trusted wired")
            << Facts{true, true} << QList<Chip>{Chip::trustedWiredNetwork};
        // The third fact brings up the same trusted chip as the second, here without the wired
        // flag or Always-On.
        QTest::newRow("trusted policy")
            << Facts{false, false, true} << QList<Chip>{Chip::trustedWiredNetwork};
        // Five leading false values are needed to reach the sixth fact, which alone must produce
        // the DNS filtering chip.
        QTest::newRow("only DNS filtering")
            << Facts{false, false, false, false, false, true} << QList<Chip>{Chip::dnsFiltering};
        // The second fact stays false because, as the row for Always-On on trusted wired shows, it
        // suppresses the Always-On chip. The third fact does not: the trusted chip and the
        // Always-On chip appear together. The list is compared in order, so a reordering fails
        // too.
        QTest::newRow("all, fixed order")
            << Facts{true, false, true, true, true, true, true}
            << QList<Chip>{Chip::trustedWiredNetwork, Chip::swg,          Chip::alwaysOn,
                           Chip::splitTunneling,      Chip::dnsFiltering, Chip::privateDNS};
    }
    void chipChoice()
    {
        QFETCH(ConnectionOptionChip::Facts, facts);
        QTEST(ConnectionOptionChip::homeChoice(facts), "chips");
    }

    void chipProperties()
    {
        // The first three entries are the status chips, and the loop relies on that through i < 3.
        // The image and popover lists run parallel to this one, so a chip must be added or moved
        // in all three. This order is not the display order checked in the chip choice rows.
        const QList<Chip> all{Chip::swg,          Chip::trustedWiredNetwork,
                              Chip::alwaysOn,     Chip::splitTunneling,
                              Chip::dnsFiltering, Chip::privateDNS};
        const QStringList images{u"alwaysOnIcon"_qs,       u"alwaysOnIcon"_qs, u"alwaysOnIcon"_qs,
                                 u"splitTunnelingIcon"_qs, u"dnsIcon"_qs,      u"customDNS"_qs};
        for (int i = 0; i < all.size(); ++i) {
            const Chip chip = all.at(i);
            // Status chips have a title key and a solid background; the remaining chips have no
            // title key and a transparent one. At index 3, split tunneling, all three i < 3
            // expectations flip.
            QCOMPARE(ConnectionOptionChip::isStatusChip(chip), i < 3);
            QCOMPARE(ConnectionOptionChip::imageName(chip), images.at(i));
            QCOMPARE(ConnectionOptionChip::titleKey(chip).has_value(), i < 3);
            QCOMPARE(ConnectionOptionChip::backgroundColor(chip),
                     i < 3 ? NSColor::fromHex(u"#283850"_qs) : QColor(Qt::transparent));
            QCOMPARE(int(ConnectionOptionChip::tooltip(chip)),
                     int(QList<PopoverState>{PopoverState::swg, PopoverState::trustedWiredNetwork,
                                             PopoverState::alwaysOn, PopoverState::splitTunneling,
                                             PopoverState::dnsFiltering, PopoverState::privateDNS}
                             .at(i)));
        }
        // The helper turns a condition into an optional chip: empty when false, the chip itself
        // when true.
        QCOMPARE(ConnectionOptionChip::when(Chip::swg, false), std::nullopt);
        QCOMPARE(ConnectionOptionChip::when(Chip::swg, true), std::optional(Chip::swg));
    }

    void analyticsRecords()
    {
        // The facts hold the location, the internal address and the protocol number, here 2. The
        // public address comes from the location's configuration and the internal one from the
        // second fact, so the two must not be mixed up.
        const HomeStatusAnalytics::Facts facts{paris(), u"10.66.0.7"_qs, 2};
        const AnalyticsEvent connected = HomeStatusAnalytics::connected(facts);
        QCOMPARE(connected.type, 19);
        QCOMPARE(connected.category, 0);
        QCOMPARE(connected.triggeredBy, AnalyticsTrigger::empty());
        QCOMPARE(connected.parameters.value(P::gatewayLocation).toString(), u"Europe (Paris)"_qs);
        QCOMPARE(connected.parameters.value(P::publicIP).toString(), u"203.0.113.9"_qs);
        QCOMPARE(connected.parameters.value(P::gatewayInternalIP).toString(), u"10.66.0.7"_qs);
        QCOMPARE(HomeStatusAnalytics::disconnected(facts).parameters.value(P::vpnProtocol).toInt(), 2);
        const AnalyticsEvent auto18 = HomeStatusAnalytics::autoConnect(facts);
        QCOMPARE(auto18.type, 18);
        // Comparing the whole key list means any extra parameter in the auto-connect record fails
        // the test, not just a missing one.
        QCOMPARE(auto18.parameters.keys(), (QList<P>{P::networkId, P::networkName}));
        // The protocol passed to the latency record deliberately differs from the one in the
        // facts: 3 against 2. The record must carry the argument, 3.
        const AnalyticsEvent ping = HomeStatusAnalytics::latency(facts, u"41 ms"_qs, 3);
        QCOMPARE(ping.type, 30);
        QCOMPARE(ping.parameters.value(P::latency).toString(), u"41 ms"_qs);
        QCOMPARE(ping.parameters.value(P::vpnProtocol).toInt(), 3);
    }

    // Without a location every text is empty and the record is still made.
    void analyticsWithoutLocation()
    {
        const HomeStatusAnalytics::Facts facts{std::nullopt, std::nullopt, 0};
        const AnalyticsEvent connected = HomeStatusAnalytics::connected(facts);
        for (P key : {P::networkId, P::networkName, P::gatewayLocation, P::publicIP, P::gatewayInternalIP}) {
            // Presence has to be checked separately, because looking up a missing key also yields
            // an empty string and the next comparison would pass without it.
            QVERIFY(connected.parameters.contains(key));
            QCOMPARE(connected.parameters.value(key).toString(), QString());
        }
    }

    void interruptedCarriesTheCodeOnlyWithAnError()
    {
        const HomeStatusAnalytics::Facts facts{paris(), std::nullopt, 3};
        // Without an error the code parameter is left out altogether, while the message reads as
        // empty and the call stack is still recorded.
        const AnalyticsEvent bare = HomeStatusAnalytics::interrupted(facts, std::nullopt, u"frame"_qs);
        QCOMPARE(bare.type, 24);
        QVERIFY(!bare.parameters.contains(P::errorCode));
        QCOMPARE(bare.parameters.value(P::errorMessage).toString(), QString());
        QCOMPARE(bare.parameters.value(P::callStackString).toString(), u"frame"_qs);
        ZQError error;
        error.code = 57;
        error.message = u"tunnel dropped"_qs;
        const AnalyticsEvent withError = HomeStatusAnalytics::interrupted(facts, error, u"frame"_qs);
        QCOMPARE(withError.parameters.value(P::errorCode).toInt(), 57);
        // The recorded message is compared with the error's localized description and not with the
        // raw text assigned above.
        QCOMPARE(withError.parameters.value(P::errorMessage).toString(), error.localizedDescription());
        QCOMPARE(withError.parameters.value(P::vpnProtocol).toInt(), 3);
    }
};

// The guiless main creates only a core application, so the test needs no display. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestHomeStatusDecisions)
#include "test_home_status_decisions.moc"
