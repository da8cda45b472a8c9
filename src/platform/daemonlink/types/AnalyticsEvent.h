/*
 * Describes an analytics record: a numeric category and type, an optional trigger, optional
 * context flags and a map of named parameters. Callers build one with a constructor or a named
 * factory and can hand it to an AnalyticsSenderProtocol. The event holds category and type as
 * plain numbers, with the enums serving as names for them. Optional members keep "not given" apart
 * from a zero, false or empty value when events are compared.
 */
#pragma once

#include "platform/daemonlink/types/AnalyticsParameter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// Categories by position.
enum class AnalyticsCategory : int {
    userInteraction = 0,
    connection = 1,
    agentHealth = 2,
};

// Event types by position; the numbers travel on the wire.
enum class AnalyticsEventType : int {
    signInClick = 0,
    browserStepDone = 1,
    extendedAuthFailed = 2,
    deviceRegisterStart = 3,
    loginSuccess = 4,
    loginError = 5,
    quitAccepted = 6,
    appLaunched = 7,
    dpcFailure = 8,
    sdpLoginStarted = 9,
    sdpLoginSuccess = 10,
    sdpLoginError = 11,
    sdpDropped = 12,
    // The numbering has gaps, here from 12 to 15, so each value is spelled out. Renumbering an
    // entry would change what the other side of the wire understands.
    sessionTimeout = 15,
    connectTap = 17,
    autoConnect = 18,
    connected = 19,
    locationShown = 20,
    disconnectTap = 21,
    disconnected = 22,
    connectionInterrupted = 24,
    latencyMeasured = 30,
    systemSleep = 34,
    systemWake = 35,
    signOutAccepted = 37,
    connectOnLaunchOn = 39,
    connectOnLaunchOff = 40,
    notificationsOn = 41,
    notificationsOff = 42,
    checkForUpdatesClick = 43,
    autoUpdateOn = 46,
    autoUpdateOff = 47,
    protocolChanged = 48,
    alwaysOnOn = 49,
    alwaysOnOff = 50,
    wifiSecurityOn = 51,
    wifiSecurityOff = 52,
    trustedNetworkAdded = 53,
    trustedNetworkRemoved = 54,
    trustedNetworksOn = 55,
    trustedNetworksOff = 56,
    userGuideClick = 59,
    liveChatClick = 60,
    troubleshootingStart = 61,
    troubleshootingProgress = 62,
    troubleshootingSuccess = 63,
    resetAgent = 64,
    statisticsOpened = 65,
    startAgentApp = 66,
    idleAutoLogout = 67,
    silentSsoTokenAcquireFailed = 68,
    clickResetFromSupportTab = 69,
    clickResetFromMainTab = 70,
    clickQuit = 71,
    updateStarted = 76,
    updateSuccess = 77,
    updateFailed = 78,
    healthEvent = 192,
};

// What caused an event.
struct AnalyticsTrigger
{
    enum class Kind : int {
        button = 0, // a button, with its title when there is one
        menu = 1,   // a menu item, with its title
        system = 2, // no user action caused it
        none = 3,   // the empty trigger
    };

    // A default-made trigger equals empty(): kind none and no text.
    Kind kind = Kind::none;
    std::optional<QString> text;

    // The title may be left out; text then stays nullopt and description() prints just the kind,
    // without brackets.
    static AnalyticsTrigger button(std::optional<QString> title = std::nullopt)
    {
        return {Kind::button, std::move(title)};
    }
    static AnalyticsTrigger menu(const QString &title) { return {Kind::menu, title}; }
    static AnalyticsTrigger system() { return {Kind::system, std::nullopt}; }
    static AnalyticsTrigger empty() { return {Kind::none, std::nullopt}; }

    QString description() const;
    QJsonObject toJson() const;
    static AnalyticsTrigger fromJson(const QJsonObject &json);
    friend bool operator==(const AnalyticsTrigger &, const AnalyticsTrigger &) = default;
};

// Context options to include with an event (option set).
struct AnalyticsContextOptions
{
    // Flags combine by OR into rawValue: network with session is 1 | 4 = 5.
    enum Flag : int { network = 1 << 0, device = 1 << 1, session = 1 << 2 };
    // A plain int, so bits without a Flag name are kept too. 0 is an empty set, which differs from
    // a nullopt contextIncludes.
    int rawValue = 0;
    friend bool operator==(const AnalyticsContextOptions &, const AnalyticsContextOptions &) = default;
};

using AnalyticsParameters = QMap<AnalyticsParameter, QVariant>;

// One analytics record, sent with sendAnalytics(event:).
struct AnalyticsEvent
{
    // Held as int so that a number with no enumerator can still be stored and written out again.
    int category = 0; // AnalyticsCategory position
    int type = 0;     // AnalyticsEventType position
    // When nullopt, toJson() leaves the key out; a set value of 0 is still written.
    std::optional<AnalyticsContextOptions> contextIncludes;
    std::optional<AnalyticsTrigger> triggeredBy;
    // One value per key: a second insert() replaces the first. Iteration follows the enum's order,
    // which also sets the order in description().
    AnalyticsParameters parameters;
    std::optional<bool> wantsBeIgnoredIfRecentlySent;

    // Declaring other constructors removes the implicit default one, so it is asked for here. It
    // gives category 0 and type 0, which are also real positions (userInteraction and
    // signInClick).
    AnalyticsEvent() = default;
    AnalyticsEvent(int category, int type,
                   std::optional<AnalyticsContextOptions> contextIncludes = std::nullopt,
                   std::optional<AnalyticsTrigger> triggeredBy = std::nullopt,
                   AnalyticsParameters parameters = {},
                   std::optional<bool> wantsBeIgnoredIfRecentlySent = std::nullopt);
    AnalyticsEvent(AnalyticsCategory category, AnalyticsEventType type,
                   std::optional<AnalyticsContextOptions> contextIncludes = std::nullopt,
                   std::optional<AnalyticsTrigger> triggeredBy = std::nullopt,
                   AnalyticsParameters parameters = {},
                   std::optional<bool> wantsBeIgnoredIfRecentlySent = std::nullopt);

    // Named events.
    static AnalyticsEvent tzStartAgentApp();
    static AnalyticsEvent idleAutoLogout(double timeInMinutes);
    // The UTC text of eventTime is always included, eventTimestamp only when given.
    static AnalyticsEvent silentSsoTokenAcquireFailed(const std::optional<QString> &eventTimestamp,
                                                      const QDateTime &eventTime);
    static AnalyticsEvent tzClickResetFromSupportTab(bool click);
    static AnalyticsEvent tzClickResetFromMainTab(bool click);
    static AnalyticsEvent tzClickQuit(bool click);

    // e.g. AnalyticsEvent(category: 0, type: 17, trigger: button("Connect"), parameters: {networkId: "x"})
    QString description() const;

    QJsonObject toJson() const;
    static AnalyticsEvent fromJson(const QJsonObject &json);
    friend bool operator==(const AnalyticsEvent &, const AnalyticsEvent &) = default;
};

// Anything that can send an analytics event (the link, or a test double).
class AnalyticsSenderProtocol
{
public:
    // Virtual, so a sender can be deleted through this interface.
    virtual ~AnalyticsSenderProtocol() = default;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
};
