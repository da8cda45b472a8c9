// JSON round trips, defaults for missing fields and fixed enumeration positions of the
// daemon-link value types.
#include "support/TestEnvironment.h"

#include "platform/analytics/TransactionIDGenerator.h"
#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/daemonlink/types/ServiceTermination.h"
#include "platform/daemonlink/types/Statistics.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQPublicIPInfo.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/PredefinedEnvironment.h"
#include "platform/vpnapi/RouteRecord.h"
#include "platform/vpnapi/SDPStateReasonCodeType.h"
#include "platform/vpnapi/TLVNConfig.h"
#include "platform/vpnapi/XQVPNConnectionError.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "platform/vpnapi/XQVPNProtocol.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <functional>

using Check = std::function<bool()>;
// QTest stores column values through Qt's meta-type system, so addColumn and QFETCH can carry a
// Check only once it is declared here. The macro specialises a Qt template and must stay at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Check)

namespace {

// Through the wire form: JSON text and back, as the link and the daemon exchange it.
template <typename T> T viaWire(const T &value)
{
    // Going through text, not just through a QJsonObject, exposes what JSON text cannot carry. A
    // value that exists only in memory is lost here and the later comparison notices it.
    const QByteArray text = QJsonDocument(value.toJson()).toJson(QJsonDocument::Compact);
    // Text that fails to parse gives an empty object, so the reader falls back to its defaults.
    // The comparison in roundTrips then fails unless the sample itself equals those defaults,
    // which is why samples should hold non-default values.
    return T::fromJson(QJsonDocument::fromJson(text).object());
}

// Takes and captures the value by copy because QTest runs the check after the _data function has
// returned, when its locals such as app or snap are gone. T needs toJson, a static fromJson and
// operator==.
template <typename T> Check roundTrips(T value)
{
    // The check sees only what operator== compares. A field added to a type but left out of its
    // operator== can be dropped on the wire without failing here.
    return [value] { return viaWire(value) == value; };
}

// UTC keeps the result independent of the machine's time zone, and the 250 ms make a date format
// that drops milliseconds fail the round trip. analyticsFactoriesAndDescription expects this exact
// instant as text, so change both together.
const QDateTime kDate = QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15, 250), Qt::UTC);

// A field left at its default would survive the trip even if its key were never written. When
// XQVPNConfig gains a field, give it a non-default value here.
XQVPNConfig sampleConfig()
{
    XQVPNConfig c;
    c.identifier = QStringLiteral("fra-1");
    c.gatewayLocation = QStringLiteral("Frankfurt");
    c.publicIP = QStringLiteral("203.0.113.7");
    c.hostname = QStringLiteral("fra1.gw.example");
    // 6 is the number of XQVPNProtocol::wireGuard. The default is 1, so losing this key would
    // change the value and fail the comparison.
    c.vpnProtocol = 6;
    c.isSplitTunnelList = true;
    c.splitTunnelList = {QStringLiteral("10.0.0.0/8"), QStringLiteral("intranet.example")};
    return c;
}

// Only the id, the name and the private flag vary between items; the rest is shared. The display
// name is derived from the name, so "Berlin" gives "Berlin (DE)" and mixing up the two keys would
// show.
ZQNetworkItem location(const QString &id, const QString &name, bool isPrivate)
{
    ZQNetworkItem n;
    n.id = id;
    n.name = name;
    n.displayName = name + QStringLiteral(" (DE)");
    n.isPrivate = isPrivate;
    n.vpnConfig = sampleConfig();
    n.splitTunneling = n.dnsFiltering = n.privateDNS = true;
    n.iconSource = QStringLiteral("flag-de");
    return n;
}

// Mixes items given only a value with items that also pass the enforced flag, so both halves of an
// item are exercised.
ZQSettings sampleSettings()
{
    ZQSettings s;
    s.vpnProtocol = ZQSettingStringItem(QStringLiteral("wireguard"), true);
    s.alwaysOn = ZQSettingBoolItem(true, true);
    s.killSwitch = ZQSettingBoolItem(true);
    // One network is built with a second part and one without, so both forms have to survive the
    // trip.
    s.trustedWifiList.networks = {ZQWiFiNetwork(QStringLiteral("Office"), QStringLiteral("aa:bb")),
                                  ZQWiFiNetwork(QStringLiteral("Home"))};
    s.trustedWifiList.enforced = true;
    s.isTrustedNetworksLocked = true;
    s.wiredTrustedNetworksList.networks = {ZQWiredNetwork{QStringLiteral("Dock"), QStringLiteral("00:11")}};
    // Notifications are on by default, so the sample turns them off. If the value key were
    // dropped, the reader would restore true and the row would fail.
    s.showNotifications = ZQSettingBoolItem(false, true);
    s.hideResetAgent = ZQSettingBoolItem(true);
    // Public locations are allowed by default, hence false here for the same reason as the
    // notifications.
    s.locationPolicy.isPublicLocationsAllowed = false;
    s.signOutOnIdleConfig = {true, 45};
    return s;
}

} // namespace

// QTest calls the private slots in declaration order and pairs each test with the slot of the same
// name plus _data, which supplies its rows. Renaming one of a pair without the other breaks the
// link. Because the class is declared in a .cpp file, its moc output has to be included at the end
// of the file.
class TestLinkTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this slot once, before the first test, so the environment is in place before any
    // link type is used.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // Each row holds a ready-made check, which lets unrelated types share one test body. To cover
    // a new type, add a row with a sample whose fields differ from their defaults.
    void roundTrip_data()
    {
        // Columns must be added before the first row, and the name must match the variable fetched
        // in roundTrip.
        QTest::addColumn<Check>("check");

        QTest::newRow("XQVPNConfig") << roundTrips(sampleConfig());
        // Only the environment part of the custom endpoint is tested here. Port 8443 differs from
        // the default 443, so a lost port would be noticed.
        QTest::newRow("XQEnvironment custom")
            << roundTrips(ZQEndpointConfig::custom(
                              QStringLiteral("corp.example"), QStringLiteral("sdp.corp.example"),
                              QStringLiteral("api.corp.example"), 8443, QStringLiteral("v2.corp.example"))
                              .environment);
        QTest::newRow("ZQEndpointConfig prod") << roundTrips(ZQEndpointConfig::prodConfig());
        QTest::newRow("RouteRecord") << roundTrips(
            RouteRecord{QStringLiteral("0.0.0.0/0"), QStringLiteral("192.168.1.1"), QStringLiteral("eth0")});
        QTest::newRow("TLVNConfig") << roundTrips(TLVNConfig{QJsonObject{{QStringLiteral("mtu"), 1380}}});
        QTest::newRow("XQVPNConnectionError")
            << roundTrips(XQVPNConnectionError{QStringLiteral("Gateway unreachable"), 12});
        QTest::newRow("ZQSettings") << roundTrips(sampleSettings());
        QTest::newRow("ZQNetworkItem")
            << roundTrips(location(QStringLiteral("a"), QStringLiteral("Berlin"), true));
        // The two id lists have different contents, so writing one under the other's key would not
        // go unseen by a comparison that covers both.
        QTest::newRow("ZQNetworksModel") << roundTrips(
            ZQNetworksModel(QList<ZQNetworkItem>{location(QStringLiteral("a"), QStringLiteral("A"), true),
                                                 location(QStringLiteral("b"), QStringLiteral("B"), false)},
                            {QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}));
        // A model with no list is a different state from one with an empty list, since networks()
        // returns an optional. The trip must not turn the first into the second.
        QTest::newRow("ZQNetworksModel without list") << roundTrips(ZQNetworksModel());

        ZQAppConfig app;
        app.latestAppVersion = QStringLiteral("4.3.1");
        app.downloadLink = QStringLiteral("https://dl.example/agent-4.3.1.deb");
        app.updateDestination = QStringLiteral("/tmp/agent.deb");
        app.configDate = kDate;
        app.hideLiveChat = true;
        app.supportPhones = {SupportPhone{QStringLiteral("DE"), QStringLiteral("+49 30 1234")}};
        QTest::newRow("ZQAppConfig") << roundTrips(app);

        ZQSSOFeatureData sso{true, QStringLiteral("client"), QStringLiteral("tenant"), true, true, true};
        QTest::newRow("ZQSSOFeatureData") << roundTrips(sso);
        SIAFeatureData sia{true, true, true, QStringLiteral("on"), QStringLiteral("off")};
        QTest::newRow("SIAFeatureData") << roundTrips(sia);
        QTest::newRow("ExtensiveLogsCollectionStatus") << roundTrips(ExtensiveLogsCollectionStatus{true});

        DPCResult dpc{DPCComplianceStatus::nonCompliant, QStringLiteral("Disk"),
                      QStringLiteral("Encrypt your disk")};
        QTest::newRow("DPCResult") << roundTrips(dpc);
        // Status 9 lies outside the named positions 0 to 3. The reader must keep the number
        // instead of replacing it with a default, even though dpcComplianceStatusName shows such a
        // status as "Pending".
        QTest::newRow("DPCResult unknown status kept")
            << roundTrips(DPCResult{static_cast<DPCComplianceStatus>(9), std::nullopt, std::nullopt});

        ZQError err = ZQError::fromStatus(44, QStringLiteral("Posture failed"), QStringLiteral("DPC_FAIL"),
                                          QString(ZQError::SDP_CHANNEL_ERROR_DOMAIN));
        // These two fields are set after the factory call so that they take part in the trip along
        // with what fromStatus fills in.
        err.isSDPError = true;
        err.displayTitle = QStringLiteral("Title");
        QTest::newRow("ZQError") << roundTrips(err);
        QTest::newRow("ZQExtendedAuthResult") << roundTrips(ZQExtendedAuthResult(
            QStringLiteral("t1"), QStringLiteral("tok"), ZQExtendedAuthResult::TokenType::ssoIdpToken));
        QTest::newRow("ZQPublicIPInfo") << roundTrips(ZQPublicIPInfo(QStringLiteral("198.51.100.4")));

        StatisticsSnapshot snap;
        // The rows cover three value kinds: a count, a date and a keyword. The first row fills its
        // last two fields and the others leave them empty, so absent fields must come back absent.
        snap.rows = {
            StatisticsRow{QStringLiteral("mtu"), StatisticsValue::count(1380), kDate, QStringLiteral("n")},
            StatisticsRow{QStringLiteral("sessionExpiry"), StatisticsValue::dateValue(kDate), {}, {}},
            StatisticsRow{
                QStringLiteral("dataResidency"), StatisticsValue::keyword(QStringLiteral("eu")), {}, {}}};
        QTest::newRow("StatisticsSnapshot") << roundTrips(snap);
        StatisticsMeasurementReply reply;
        reply.measurementStatus = StatisticsMeasurementStatus::measured;
        // The gap in the third place checks that a missing reading stays missing and does not come
        // back as 0, while 12.5 would lose its fraction if it were read as an integer.
        reply.liveStats = LiveStats{12.5, 1.5e9, std::nullopt, 42};
        reply.latency = LatencyReading{std::nullopt, 40, kDate};
        QTest::newRow("StatisticsMeasurementReply") << roundTrips(reply);
        QTest::newRow("ServiceTerminationDecision") << roundTrips(
            ServiceTerminationDecision{ServiceTerminationFlow::adminCode, QStringLiteral("30")});

        // The values are a string, an integer and a boolean, so each has to keep its meaning
        // through JSON, while the keys must map from enumerator to name and back.
        AnalyticsParameters params{{AnalyticsParameter::networkId, QStringLiteral("fra-1")},
                                   {AnalyticsParameter::vpnProtocol, 3},
                                   {AnalyticsParameter::click, true}};
        QTest::newRow("AnalyticsEvent full")
            << roundTrips(AnalyticsEvent(0, 17, AnalyticsContextOptions{AnalyticsContextOptions::network},
                                         AnalyticsTrigger::button(QStringLiteral("Connect")), params, false));
        // Category 2 and type 192 are the positions of agentHealth and healthEvent pinned in
        // enumPositions_data. Trigger and parameters are left out to check an event without them.
        QTest::newRow("AnalyticsEvent bare") << roundTrips(AnalyticsEvent(2, 192));
        QTest::newRow("AnalyticsEvent factory") << roundTrips(AnalyticsEvent::idleAutoLogout(15));
    }

    void roundTrip()
    {
        QFETCH(Check, check);
        // A failure reports only that the check was false. The row name is the one clue to the
        // type involved, so keep row names distinct.
        QVERIFY(check());
    }

    // A peer that sends {} (or an older peer that lacks a field) must not break the reader.
    void missingFieldsReadAsDefaults_data()
    {
        QTest::addColumn<Check>("check");
        // The checks below capture this object by copy. Capturing it by reference would leave them
        // with a dangling reference when QTest runs them later.
        const QJsonObject empty;
        // Equality with a default-constructed object would still hold if the defaults themselves
        // were changed, so the important ones are also named one by one.
        QTest::newRow("ZQSettings") << Check([=] {
            const ZQSettings s = ZQSettings::fromJson(empty);
            return s == ZQSettings() && s.showNotifications.value &&
                   s.locationPolicy.isPublicLocationsAllowed && s.vpnProtocol.value == u"automatic";
        });
        // With {"alwaysOn": {"enforced": true}} the item becomes enforced, its value stays off,
        // and autoUpdate, which is not mentioned, stays on.
        QTest::newRow("ZQSettings partial item keeps other defaults") << Check([] {
            const ZQSettings s = ZQSettings::fromJson(
                QJsonObject{{QStringLiteral("alwaysOn"), QJsonObject{{QStringLiteral("enforced"), true}}}});
            return s.alwaysOn.enforced && !s.alwaysOn.value && s.autoUpdate.value;
        });
        // A missing value key must fall back to that setting's own default, which is on for
        // notifications, and not to a general false. The autoUpdate entry is a string where an
        // object is expected, so it counts as missing and stays on.
        QTest::newRow("ZQSettings partial item keeps an on default") << Check([] {
            const ZQSettings s = ZQSettings::fromJson(QJsonObject{
                {QStringLiteral("showNotifications"), QJsonObject{{QStringLiteral("enforced"), true}}},
                {QStringLiteral("autoUpdate"), QStringLiteral("off")}});
            return s.showNotifications.value && s.showNotifications.enforced &&
                   s.autoUpdate == ZQSettingBoolItem(true);
        });
        // The protocol follows a different rule from the boolean items. Once its object is present
        // it replaces the default as a whole, so a missing value key reads as an empty string and
        // not as "automatic".
        QTest::newRow("ZQSettings present protocol is read whole") << Check([] {
            const ZQSettings s = ZQSettings::fromJson(QJsonObject{
                {QStringLiteral("vpnProtocol"), QJsonObject{{QStringLiteral("enforced"), true}}}});
            return s.vpnProtocol == ZQSettingStringItem(QString(), true);
        });
        QTest::newRow("XQVPNConfig") << Check([=] {
            const XQVPNConfig c = XQVPNConfig::fromJson(empty);
            return c == XQVPNConfig() && c.vpnProtocol == 1;
        });
        QTest::newRow("XQEnvironment port")
            << Check([=] { return XQEnvironment::fromJson(empty).sdpPortValue == 443; });
        // Without an environment in the JSON the config falls back to the library default
        // environment.
        QTest::newRow("ZQEndpointConfig") << Check(
            [=] { return ZQEndpointConfig::fromJson(empty).environment == XQEnvironment::libraryDefault(); });
        QTest::newRow("ZQError") << Check([=] {
            const ZQError e = ZQError::fromJson(empty);
            return e == ZQError() && e.errorDomain == ZQError::DEFAULT_ERROR_DOMAIN && !e.message;
        });
        // networks() tells that no list was received, while allNetworks() gives an empty list in
        // the same state, so callers that only iterate need not test the optional.
        QTest::newRow("ZQNetworksModel") << Check([=] {
            const ZQNetworksModel m = ZQNetworksModel::fromJson(empty);
            return !m.networks().has_value() && m.allNetworks().isEmpty() && m.favoriteIds().isEmpty();
        });
        QTest::newRow("ZQAppConfig") << Check([=] {
            const ZQAppConfig c = ZQAppConfig::fromJson(empty);
            return c == ZQAppConfig() && !c.latestAppVersion && !c.configDate.isValid();
        });
        QTest::newRow("DPCResult") << Check([=] { return DPCResult::fromJson(empty) == DPCResult(); });
        // An empty reply must read as failed, so that a lost status is never taken for a
        // successful measurement without data.
        QTest::newRow("StatisticsMeasurementReply") << Check([=] {
            const auto r = StatisticsMeasurementReply::fromJson(empty);
            return r.measurementStatus == StatisticsMeasurementStatus::failed && !r.liveStats && !r.latency;
        });
        QTest::newRow("AnalyticsEvent") << Check([=] {
            const AnalyticsEvent e = AnalyticsEvent::fromJson(empty);
            return e == AnalyticsEvent() && !e.triggeredBy && !e.wantsBeIgnoredIfRecentlySent;
        });
        // Wrong types and bad values are handled like missing fields. The string "yes" and the
        // number 1 are not booleans and read as false, port -5 becomes 443, and "yesterday" gives
        // an invalid date. In the phone list the number 1 is skipped but the empty object is kept,
        // which leaves one entry.
        QTest::newRow("mistyped fields read as defaults") << Check([] {
            const QJsonObject bad{{QStringLiteral("value"), QStringLiteral("yes")},
                                  {QStringLiteral("enforced"), 1}};
            const ZQSettingBoolItem item = ZQSettingBoolItem::fromJson(bad);
            const XQEnvironment env =
                XQEnvironment::fromJson(QJsonObject{{QStringLiteral("sdpPortValue"), -5}});
            const ZQAppConfig app = ZQAppConfig::fromJson(
                QJsonObject{{QStringLiteral("configDate"), QStringLiteral("yesterday")},
                            {QStringLiteral("supportPhones"), QJsonArray{1, QJsonObject{}}}});
            return !item.value && !item.enforced && env.sdpPortValue == 443 && !app.configDate.isValid() &&
                   app.supportPhones.size() == 1;
        });
        // A parameter name unknown to the reader is dropped without affecting the others: of
        // "bogus" and "errorCode" only the latter remains, so the size is 1.
        QTest::newRow("unknown analytics keys dropped") << Check([] {
            const AnalyticsEvent e = AnalyticsEvent::fromJson(
                QJsonObject{{QStringLiteral("parameters"),
                             QJsonObject{{QStringLiteral("bogus"), 1},
                                         {QStringLiteral("errorCode"), QStringLiteral("E1")}}}});
            return e.parameters.size() == 1 &&
                   e.parameters.value(AnalyticsParameter::errorCode).toString() == u"E1";
        });
    }

    void missingFieldsReadAsDefaults()
    {
        QFETCH(Check, check);
        QVERIFY(check());
    }

    // These numbers are exchanged between peers, so inserting an enumerator in the middle changes
    // the meaning of the later ones. A new connection state placed before connected, for instance,
    // would move connected from 2 to 3 and fail its row.
    void enumPositions_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("expected");
        // The generic parameter lets one helper take any enumeration type, and the explicit cast
        // is required because scoped enumerations do not convert to int by themselves. The values
        // are streamed in column order, actual first.
        auto row = [](const char *name, auto e, int expected) {
            QTest::newRow(name) << static_cast<int>(e) << expected;
        };
        row("state disconnected", XQVPNConnectionState::disconnected, 0);
        row("state connecting", XQVPNConnectionState::connecting, 1);
        row("state connected", XQVPNConnectionState::connected, 2);
        row("state reconnecting", XQVPNConnectionState::reconnecting, 3);
        // The protocol numbers are not contiguous, so they cannot be derived from the order of
        // declaration. rawValueFallbacks shows what a number in the gap, such as 3, turns into.
        row("protocol automatic", XQVPNProtocol::automatic, 1);
        row("protocol openvpn", XQVPNProtocol::openVPN, 2);
        row("protocol wireguard", XQVPNProtocol::wireGuard, 6);
        row("dpc pending", DPCComplianceStatus::pending, 0);
        row("dpc compliant", DPCComplianceStatus::compliant, 1);
        row("dpc non-compliant", DPCComplianceStatus::nonCompliant, 2);
        row("dpc disabled", DPCComplianceStatus::disabled, 3);
        row("reauth handedOff", SSOReauthLogoutOutcome::handedOff, 0);
        row("reauth noActiveSession", SSOReauthLogoutOutcome::noActiveSession, 1);
        row("reauth softLogout", SSOReauthLogoutOutcome::softLogoutInEffect, 2);
        row("reauth refusedDowngrade", SSOReauthLogoutOutcome::refusedDowngradeInFlight, 3);
        row("reauth daemonUnavailable", SSOReauthLogoutOutcome::daemonUnavailable, 4);
        row("reauth timedOut", SSOReauthLogoutOutcome::timedOut, 5);
        row("action sign-out", ServiceTerminationAction::signOut, 0);
        row("action quit", ServiceTerminationAction::quit, 1);
        row("action uninstall", ServiceTerminationAction::uninstall, 2);
        row("flow confirmation", ServiceTerminationFlow::confirmation, 0);
        row("flow code", ServiceTerminationFlow::confirmationCode, 1);
        row("flow admin", ServiceTerminationFlow::adminCode, 2);
        row("result accepted", ServiceTerminationValidationResult::accepted, 0);
        row("result refused", ServiceTerminationValidationResult::refused, 1);
        row("result admin refused", ServiceTerminationValidationResult::refusedAdminCode, 2);
        row("result throttled", ServiceTerminationValidationResult::throttled, 3);
        row("result dismiss", ServiceTerminationValidationResult::dismiss, 4);
        row("network always-on", ZQSettingsNetworkItem::alwaysOn, 0);
        row("network kill switch", ZQSettingsNetworkItem::killSwitch, 1);
        row("network wifi security", ZQSettingsNetworkItem::wifiSecurity, 2);
        row("network trusted", ZQSettingsNetworkItem::trustedNetworks, 3);
        row("general connect-on-launch", ZQSettingsGeneralItem::connectOnLaunch, 0);
        row("general notifications", ZQSettingsGeneralItem::notifications, 1);
        row("general security notifications", ZQSettingsGeneralItem::securityNotifications, 2);
        row("general auto-update", ZQSettingsGeneralItem::autoUpdate, 3);
        row("general crash report", ZQSettingsGeneralItem::crashReport, 4);
        row("general gateway dns", ZQSettingsGeneralItem::gatewayDNS, 5);
        // Only selected positions of this enumeration are pinned. Where numbering is implicit, an
        // insertion ahead of a pinned member still shifts it and shows up here.
        row("row connLatency", StatisticsRowIdentifier::connLatency, 14);
        row("row publicLatency", StatisticsRowIdentifier::publicLatency, 15);
        row("row iaStatus", StatisticsRowIdentifier::iaStatus, 18);
        row("value kind keyword", StatisticsValueKind::keyword, 7);
        row("value kind milliseconds", StatisticsValueKind::milliseconds, 5);
        row("measurement taken", StatisticsMeasurementStatus::measured, 1);
        row("measurement unavailable", StatisticsMeasurementStatus::notAvailable, 2);
        row("feature localLogsCollection", FeatureFlag::localLogsCollection, 1);
        row("downgrade ok", DowngradePrepareStatus::ok, 0);
        row("downgrade skipped", DowngradePrepareStatus::skippedNoDaemon, 6);
        row("recovery needed", AppManagementRecoveryState::needed, 1);
        row("filter favourites", ZQLocationFilterType::favorites, 0);
        row("filter public", ZQLocationFilterType::publicLocations, 1);
        row("filter private", ZQLocationFilterType::privateLocations, 2);
        row("token default", ZQExtendedAuthResult::TokenType::defaultToken, 0);
        row("token implicit", ZQExtendedAuthResult::TokenType::implicitToken, 1);
        row("token sso", ZQExtendedAuthResult::TokenType::ssoIdpToken, 2);
        // This reason is negative, unlike the others pinned here, so the code has to be carried as
        // a signed number.
        row("reason sso hand-off", SDPStateReasonCodeType::ssoReauthHandOff, -3);
        row("reason user deleted", SDPStateReasonCodeType::userDeleted, 3);
        row("reason device deleted", SDPStateReasonCodeType::networkDeviceDeleted, 4);
        row("reason revoked", SDPStateReasonCodeType::sessionRevoked, 5);
        row("error type scheme", ZQError::badScheme, 4);
        row("error type region", ZQError::regionChange, 5);
        row("error type url", ZQError::invalidURL, 6);
        row("error type token", ZQError::missingTokenOrTenant, 7);
        // Pins selected event types, with gaps between the numbers. When an event type is added,
        // its number should be checked against this table so that the existing ones stay put.
        const std::pair<AnalyticsEventType, int> types[] = {
            {AnalyticsEventType::signInClick, 0},         {AnalyticsEventType::browserStepDone, 1},
            {AnalyticsEventType::extendedAuthFailed, 2},  {AnalyticsEventType::loginError, 5},
            {AnalyticsEventType::quitAccepted, 6},        {AnalyticsEventType::appLaunched, 7},
            {AnalyticsEventType::dpcFailure, 8},          {AnalyticsEventType::sdpLoginStarted, 9},
            {AnalyticsEventType::sdpDropped, 12},         {AnalyticsEventType::sessionTimeout, 15},
            {AnalyticsEventType::connectTap, 17},         {AnalyticsEventType::connected, 19},
            {AnalyticsEventType::disconnected, 22},       {AnalyticsEventType::connectionInterrupted, 24},
            {AnalyticsEventType::latencyMeasured, 30},    {AnalyticsEventType::systemSleep, 34},
            {AnalyticsEventType::systemWake, 35},         {AnalyticsEventType::signOutAccepted, 37},
            {AnalyticsEventType::protocolChanged, 48},    {AnalyticsEventType::trustedNetworkAdded, 53},
            {AnalyticsEventType::trustedNetworksOff, 56}, {AnalyticsEventType::troubleshootingSuccess, 63},
            {AnalyticsEventType::resetAgent, 64},         {AnalyticsEventType::statisticsOpened, 65},
            {AnalyticsEventType::updateStarted, 76},      {AnalyticsEventType::updateSuccess, 77},
            {AnalyticsEventType::updateFailed, 78},       {AnalyticsEventType::healthEvent, 192}};
        // The row name is built from the expected number, as in "analytics type 17". QTest copies
        // the name, so the temporary string may end with the statement.
        for (const auto &[type, n] : types)
            QTest::newRow(qPrintable(QStringLiteral("analytics type %1").arg(n)))
                << static_cast<int>(type) << n;
        row("analytics category health", AnalyticsCategory::agentHealth, 2);
    }

    void enumPositions()
    {
        QFETCH(int, actual);
        QFETCH(int, expected);
        // QCOMPARE prints both numbers on failure, which shows at once how far a position has
        // moved.
        QCOMPARE(actual, expected);
    }

    // Enumerations go on the wire as their numbers.
    void enumsTravelAsNumbers()
    {
        // toInt(-1) returns -1 when the key is missing or holds something other than a number. A
        // status written as a name would therefore fail here and could not pass as a valid
        // position.
        const QJsonObject dpc = DPCResult{DPCComplianceStatus::disabled, {}, {}}.toJson();
        QCOMPARE(dpc.value(QStringLiteral("complianceStatus")).toInt(-1), 3);
        const QJsonObject flow =
            ServiceTerminationDecision{ServiceTerminationFlow::confirmationCode, {}}.toJson();
        QCOMPARE(flow.value(QStringLiteral("flow")).toInt(-1), 1);
        // An unset detail is left out of the object altogether; a key with a null value would
        // still count as contained.
        QVERIFY(!flow.contains(QStringLiteral("detail")));
    }

    // Each name table reads back what it writes.
    void enumNamesRoundTrip()
    {
        // The name reader returns an optional, and an empty one equals no protocol, so an
        // unreadable name fails the comparison.
        for (const XQVPNProtocol protocol :
             {XQVPNProtocol::automatic, XQVPNProtocol::openVPN, XQVPNProtocol::wireGuard})
            QCOMPARE(xqVPNProtocolFromRawName(xqVPNProtocolName(protocol)), protocol);
        // Reading a name ignores surrounding spaces and letter case, and accepts the short form
        // "Auto" besides the written "Automatic".
        QCOMPARE(xqVPNProtocolFromRawName(QStringLiteral(" Auto ")), XQVPNProtocol::automatic);
        // A number without an enumerator still gets a usable name, that of the automatic protocol.
        QCOMPARE(xqVPNProtocolName(static_cast<XQVPNProtocol>(4)), QStringLiteral("Automatic"));
        QCOMPARE(xqVPNProtocolFromRaw(1), XQVPNProtocol::automatic);
        QCOMPARE(xqVPNProtocolFromRaw(2), XQVPNProtocol::openVPN);

        QStringList rawValues;
        for (const PredefinedEnvironment env : allPredefinedEnvironments()) {
            rawValues.append(predefinedEnvironmentRawValue(env));
            // The value is read back in upper case, "PROD" for "prod", to show that the lookup
            // ignores case.
            QCOMPARE(predefinedEnvironmentFromRawValue(rawValues.last().toUpper()), env);
        }
        // Compares the whole list in order, so adding, removing or moving a predefined environment
        // requires a change here.
        QCOMPARE(rawValues, QStringList({QStringLiteral("prod"), QStringLiteral("eu"), QStringLiteral("in"),
                                         QStringLiteral("au"), QStringLiteral("ca"),
                                         QStringLiteral("staging"), QStringLiteral("integration")}));
    }

    // Numbers and names fail differently. An unknown number falls back to a default member, while
    // an unknown protocol name yields an empty optional that the caller has to handle.
    void rawValueFallbacks()
    {
        QCOMPARE(xqVPNProtocolFromRaw(3), XQVPNProtocol::automatic);
        QCOMPARE(xqVPNProtocolFromRaw(6), XQVPNProtocol::wireGuard);
        QCOMPARE(xqVPNProtocolFromRawName(QStringLiteral("WireGuard")), XQVPNProtocol::wireGuard);
        QCOMPARE(xqVPNProtocolFromRawName(QStringLiteral("OPENVPN")), XQVPNProtocol::openVPN);
        QVERIFY(!xqVPNProtocolFromRawName(QStringLiteral("ikev2")));
        // The written form has a small g while the name read above has a capital one, so the two
        // agree only because reading ignores case.
        QCOMPARE(xqVPNProtocolName(XQVPNProtocol::wireGuard), QStringLiteral("Wireguard"));
        // States end at 3, so 7 is unknown and reads as disconnected; an unknown state is never
        // reported as a live connection.
        QCOMPARE(xqVPNConnectionStateFromRaw(7), XQVPNConnectionState::disconnected);
        QCOMPARE(xqVPNConnectionStateName(XQVPNConnectionState::reconnecting),
                 QStringLiteral("reconnecting"));
        QCOMPARE(dpcComplianceStatusName(static_cast<DPCComplianceStatus>(9)), QStringLiteral("Pending"));
        QCOMPARE(dpcComplianceStatusName(DPCComplianceStatus::nonCompliant), QStringLiteral("NonCompliant"));
        QCOMPARE(sdpStateReasonDescription(5), QStringLiteral("Session revoked"));
        // An unlisted reason code still yields a readable text with a general opening, so callers
        // need no special case for it.
        QVERIFY(sdpStateReasonDescription(77).startsWith(QStringLiteral("Session expired")));
    }

    void settingsItemsByPosition()
    {
        ZQSettings s;
        // networkItem and generalItem return pointers to the members of s, so writing through them
        // changes the settings object itself. The two checks below read the named members to prove
        // it.
        s.networkItem(ZQSettingsNetworkItem::wifiSecurity)->value = true;
        s.generalItem(ZQSettingsGeneralItem::gatewayDNS)->enforced = true;
        QVERIFY(s.automaticWifiSecurity.value);
        QVERIFY(s.stubDNSLeak.enforced);
        // Comparing addresses shows which member a position stands for. The trusted networks
        // position leads to trustedWifiStatus, not to the list in trustedWifiList.
        QCOMPARE(s.networkItem(ZQSettingsNetworkItem::trustedNetworks), &s.trustedWifiStatus);
        QCOMPARE(s.generalItem(ZQSettingsGeneralItem::notifications), &s.showNotifications);
        // Positions outside the enumeration, above or below, give a null pointer, so a caller
        // using a number from elsewhere must test the result before using it.
        QVERIFY(!s.networkItem(static_cast<ZQSettingsNetworkItem>(9)));
        QVERIFY(!s.generalItem(static_cast<ZQSettingsGeneralItem>(-1)));
        // The item is accessed through its base type, as generic code would, and kind() still
        // reports that it holds networks.
        const ZQSettingItemProtocol &item = s.trustedWifiList;
        QCOMPARE(item.kind(), ZQSettingItemProtocol::Kind::networks);
    }

    void errorsAndSecrets()
    {
        const ZQError typed(ZQError::missingTokenOrTenant, false, QString(ZQError::DEFAULT_ERROR_DOMAIN));
        // The code is the enumerator's own number, 7 for missingTokenOrTenant, the same position
        // that enumPositions_data pins.
        QCOMPARE(typed.code, 7);
        QVERIFY(!typed.isSDPError);
        QVERIFY(!typed.description().isEmpty());
        // With no title set, the message alone becomes the description. The error carries the
        // default domain and no error code.
        const ZQError bare = DPCResult{DPCComplianceStatus::nonCompliant, {}, QStringLiteral("Update OS")}
                                 .nonComplianceError();
        QCOMPARE(bare.description(), QStringLiteral("Update OS"));
        QCOMPARE(bare.errorDomain, QString(ZQError::DEFAULT_ERROR_DOMAIN));
        QVERIFY(!bare.errorCode);
        // The token never shows in a description, which may be logged.
        const ZQExtendedAuthResult auth(QStringLiteral("tenant-9"), QStringLiteral("s3cr3t-token"));
        // Searches for the first part of the token and not the whole, so a shortened token in the
        // text would fail as well.
        QVERIFY(!auth.description().contains(QStringLiteral("s3cr3t")));
        QVERIFY(auth.description().contains(QStringLiteral("tenant-9")));
    }

    void analyticsFactoriesAndDescription()
    {
        const AnalyticsEvent quit = AnalyticsEvent::tzClickQuit(true);
        QCOMPARE(quit.parameters.value(AnalyticsParameter::click).toBool(), true);
        // The same click from two tabs must give two event types, otherwise the reports could not
        // tell them apart.
        QVERIFY(AnalyticsEvent::tzClickResetFromMainTab(true).type !=
                AnalyticsEvent::tzClickResetFromSupportTab(true).type);
        const AnalyticsEvent sso = AnalyticsEvent::silentSsoTokenAcquireFailed(std::nullopt, kDate);
        // The absent first argument leaves its key out of the parameters altogether instead of
        // storing an empty value.
        QVERIFY(!sso.parameters.contains(AnalyticsParameter::eventTimestamp));
        // The date is written as ISO 8601 text in UTC with milliseconds, so 08:30:15 and 250 ms on
        // 17 May 2024 become the string below.
        QCOMPARE(sso.parameters.value(AnalyticsParameter::eventTimeV2).toString(),
                 QStringLiteral("2024-05-17T08:30:15.250Z"));
        const AnalyticsEvent e(0, 20, std::nullopt, AnalyticsTrigger::menu(QStringLiteral("Berlin")),
                               {{AnalyticsParameter::networkId, QStringLiteral("b1")}});
        // Fixes the exact text, including the order of the parts and the quotes around string
        // values. The absent context options do not appear in it at all.
        QCOMPARE(e.description(), QStringLiteral("AnalyticsEvent(category: 0, type: 20, trigger: "
                                                 "menu(\"Berlin\"), parameters: {networkId: \"b1\"})"));
        const QString id = TransactionIDGenerator::generate();
        // 36 characters is the length of a UUID in text form without braces: 32 hexadecimal digits
        // and 4 hyphens.
        QCOMPARE(id.size(), 36);
        QVERIFY(id != TransactionIDGenerator::generate());
    }

private:
    // Owned by the test object, which main keeps until it returns, so the environment also stays
    // alive while runLinkModelTests runs.
    std::unique_ptr<TestEnvironment> m_env;
};

// Defined in another source file of the same test program; main adds its result to the failure
// count.
int runLinkModelTests(int argc, char **argv);

int main(int argc, char **argv)
{
    // Created before the test object and therefore destroyed after it, so the test environment is
    // torn down while the application object still exists.
    QCoreApplication app(argc, argv);
    TestLinkTypes types;
    int failures = QTest::qExec(&types, argc, argv);
    // The second group runs even if the first one failed, and the sum makes the exit code non-zero
    // when either reports failures.
    failures += runLinkModelTests(argc, argv);
    return failures;
}

#include "test_linktypes.moc"
