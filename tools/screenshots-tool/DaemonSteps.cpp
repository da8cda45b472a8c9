#include "DaemonSteps.h"

#include "StandInDaemon.h"

#include <QJsonArray>

#include <cstdio>
#include <optional>

using namespace std::chrono_literals;

namespace shots::steps {

namespace {

// The limit applies to each wait, not to a whole step: endSession() on a signed-out daemon can
// wait 15 s for the sign-in and another 15 s for the sign-out.
constexpr auto kLimit = 15s;

// Always returns false, so a step can report and give up in one return statement.
bool fail(const QString &what)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(what));
    return false;
}

// The request was answered and accepted.
bool accepted(StandInDaemon &daemon, const QString &method, const QJsonObject &params = {})
{
    // An empty optional means no reply came at all, which is reported apart from a reply that
    // refuses.
    const std::optional<QJsonObject> reply = daemon.call(method, params);
    if (!reply)
        return fail(method + QStringLiteral(": no answer from the stand-in daemon"));
    // A reply without an "ok" field also counts as refused, and a missing error message leaves the
    // text after "refused:" empty.
    if (!reply->value(QLatin1String("ok")).toBool())
        return fail(
            method + QStringLiteral(" refused: ") +
            reply->value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString());
    return true;
}

// The steps here use 0 for disconnected, 1 for connecting, 2 for connected and 3 for reconnecting.
int connectionState(const StandInDaemon &daemon)
{
    // A missing or non-numeric field reads as 0, so it counts as disconnected.
    return daemon.field(QStringLiteral("connectionState")).toInt(0);
}

// The first location of the daemon's list that connects (fails: that fails), automatic ones left out.
std::optional<QJsonObject> location(const StandInDaemon &daemon, bool fails)
{
    const QJsonArray list =
        daemon.field(QStringLiteral("networks")).toObject().value(QLatin1String("networks")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("isAutomatic")).toBool() ||
            !item.value(QLatin1String("vpnConfig")).isObject())
            continue;
        // Only the presence of the key counts, not its value: with fails false an item without
        // simConnectError matches, with fails true one that has it. List order decides between
        // several matches.
        if (item.contains(QLatin1String("simConnectError")) == fails)
            return item;
    }
    return std::nullopt;
}

// Shared by connect() and failToConnect(): the same request is sent in both cases, and only the
// location picked and the event awaited differ.
bool connectTo(StandInDaemon &daemon, bool fails)
{
    // Looked up before disconnecting, so a scenario without a suitable location leaves the current
    // connection as it was.
    const std::optional<QJsonObject> item = location(daemon, fails);
    if (!item)
        return fail(fails ? QStringLiteral("the scenario has no location that fails to connect")
                          : QStringLiteral("the scenario has no location that connects"));
    if (!disconnect(daemon))
        return false;
    // Counted after the disconnect and before the request: events of the old connection stay out
    // of the wait, and an outcome that arrives as early as the reply is still found.
    const qsizetype from = daemon.eventCount();
    if (!accepted(daemon, QStringLiteral("manualConnect"),
                  {{QStringLiteral("config"), item->value(QLatin1String("vpnConfig"))}}))
        return false;
    const QString outcome =
        fails ? QStringLiteral("onErrorConnectingToVPN") : QStringLiteral("onConnectedToVPN");
    // The reply only says that the request was taken; the outcome comes as an event.
    if (!daemon.waitForEvent(outcome, from, kLimit))
        return fail(QStringLiteral("manualConnect: no ") + outcome);
    return true;
}

} // namespace

bool signIn(StandInDaemon &daemon)
{
    // An existing session is kept, whichever account it belongs to.
    if (daemon.field(QStringLiteral("isLoggedIn")).toBool())
        return true;
    const QJsonArray accounts = daemon.scenario().value(QLatin1String("accounts")).toArray();
    // The emptiness check comes first because at(0) on an empty array is out of range; no accounts
    // and an empty first account then end in the same failure.
    const QJsonObject account = accounts.isEmpty() ? QJsonObject() : accounts.at(0).toObject();
    if (account.isEmpty())
        return fail(QStringLiteral("the scenario has no account"));
    const qsizetype from = daemon.eventCount();
    const std::optional<QJsonObject> reply =
        daemon.call(QStringLiteral("loginUsingImplicitToken"),
                    {{QStringLiteral("tenantId"), account.value(QLatin1String("tenant"))},
                     {QStringLiteral("email"), account.value(QLatin1String("email"))},
                     {QStringLiteral("managementApiKey"), account.value(QLatin1String("apiKey"))},
                     {QStringLiteral("tryFastLogin"), false}});
    // Calls the daemon directly instead of through accepted(), so a missing reply and a refusal
    // give the same message.
    if (!reply || !reply->value(QLatin1String("ok")).toBool())
        return fail(QStringLiteral("the token sign-in was not answered"));
    // Signed in means that the application data has loaded, not just that the token was accepted.
    if (!daemon.waitForEvent(QStringLiteral("onApplicationDataLoaded"), from, kLimit))
        return fail(QStringLiteral("the token sign-in did not complete"));
    return true;
}

bool signOut(StandInDaemon &daemon)
{
    if (!daemon.field(QStringLiteral("isLoggedIn")).toBool())
        return true;
    const qsizetype from = daemon.eventCount();
    if (!accepted(daemon, QStringLiteral("logout")))
        return false;
    if (!daemon.waitForEvent(QStringLiteral("onLogoutFinished"), from, kLimit))
        return fail(QStringLiteral("logout: no onLogoutFinished"));
    return true;
}

bool endSession(StandInDaemon &daemon, int reason)
{
    // There must be a session to end, so a signed-out daemon is signed in first. The event count
    // is taken after that, to leave the sign-in's events out of the wait.
    if (!signIn(daemon))
        return false;
    const qsizetype from = daemon.eventCount();
    if (!accepted(daemon, QStringLiteral("control.endSession"),
                  {{QStringLiteral("reason"), reason}, {QStringLiteral("logoutFinished"), true}}))
        return false;
    if (!daemon.waitForEvent(QStringLiteral("onLogoutFinished"), from, kLimit))
        return fail(QStringLiteral("control.endSession: no onLogoutFinished"));
    return true;
}

bool disconnect(StandInDaemon &daemon)
{
    if (connectionState(daemon) == 0)
        return true;
    if (!accepted(daemon, QStringLiteral("manualDisconnect")))
        return false;
    // Waits for the field rather than an event, so no event count is needed beforehand.
    if (!daemon.waitForField(QStringLiteral("connectionState"), 0, kLimit))
        return fail(QStringLiteral("manualDisconnect: the connection stayed up"));
    return true;
}

bool connect(StandInDaemon &daemon)
{
    // Only a finished connection is kept, whatever its location. From connecting (1) or
    // reconnecting (3), connectTo() disconnects and starts afresh.
    if (connectionState(daemon) == 2)
        return true;
    return connectTo(daemon, false);
}

bool failToConnect(StandInDaemon &daemon)
{
    // There is no early return: a running tunnel is dropped and a new error event is produced on
    // each call. True means that the failure was seen.
    return connectTo(daemon, true);
}

bool holdConnecting(StandInDaemon &daemon)
{
    const std::optional<QJsonObject> item = location(daemon, false);
    if (!item)
        return fail(QStringLiteral("the scenario has no location that connects"));
    if (!disconnect(daemon))
        return false;
    // What the daemon sends when a connection starts, without the connection that would follow.
    QJsonObject current = *item;
    current.remove(QStringLiteral("simConnectError"));
    // No manualConnect is sent, so nothing here moves the state on from 1. The step ends when the
    // event is accepted, without a wait.
    return accepted(daemon, QStringLiteral("control.event"),
                    {{QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                     {QStringLiteral("callback"), QStringLiteral("onConnectingToVPN")},
                     {QStringLiteral("params"), QJsonObject{{QStringLiteral("intentional"), true}}},
                     {QStringLiteral("changes"), QJsonObject{{QStringLiteral("connectionState"), 1},
                                                             {QStringLiteral("currentNetwork"), current}}}});
}

bool stopDaemon(StandInDaemon &daemon)
{
    daemon.stop();
    return !daemon.isRunning();
}

bool running(StandInDaemon &daemon)
{
    if (daemon.isRunning())
        return true;
    if (!daemon.start())
        return fail(QStringLiteral("the stand-in daemon did not start again: ") + daemon.error());
    return true;
}

bool setForcedUpdate(StandInDaemon &daemon, bool available)
{
    // A missing flag reads as false, so clearing it then sends no event.
    if (daemon.field(QStringLiteral("isForcedUpdateAvailable")).toBool() == available)
        return true;
    return accepted(
        daemon, QStringLiteral("control.event"),
        {{QStringLiteral("delegate"), QStringLiteral("settings")},
         {QStringLiteral("callback"), QStringLiteral("onUpdated")},
         {QStringLiteral("changes"), QJsonObject{{QStringLiteral("isForcedUpdateAvailable"), available}}}});
}

// Home tab.
bool setAlwaysOn(StandInDaemon &daemon, bool on)
{
    if (daemon.field(QStringLiteral("enableAlwaysON")).toBool() == on)
        return true;
    // Item 0 is the same Always-On position that setNetworkSetting() uses, but this step checks
    // the enableAlwaysON field and waits until it has changed.
    if (!accepted(daemon, QStringLiteral("setNetworkSetting"),
                  {{QStringLiteral("item"), 0}, {QStringLiteral("isOn"), on}}))
        return false;
    if (!daemon.waitForField(QStringLiteral("enableAlwaysON"), on, kLimit))
        return fail(QStringLiteral("setNetworkSetting: Always-On did not change"));
    return true;
}

bool holdReconnecting(StandInDaemon &daemon)
{
    // Unlike the other steps, this one does not bring about its own starting state: the caller
    // must connect first, as the reconnecting states in the shot table do.
    if (connectionState(daemon) != 2)
        return fail(QStringLiteral("holdReconnecting: no tunnel to reconnect"));
    // The changes leave currentNetwork out, so the event itself does not replace the location.
    return accepted(daemon, QStringLiteral("control.event"),
                    {{QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                     {QStringLiteral("callback"), QStringLiteral("onReConnectingToVPN")},
                     {QStringLiteral("changes"), QJsonObject{{QStringLiteral("connectionState"), 3},
                                                             {QStringLiteral("isConnectedToVPN"), false}}}});
}

// Also used by the shot table, which compares the current location's title with it to tell that
// the tray holds these texts.
QString hostileText()
{
    return QStringLiteral(
        R"(<b>Bold</b> <img src="file:///etc/passwd"> <a href="https://evil.example/">link</a>)");
}

bool showHostileTexts(StandInDaemon &daemon)
{
    const QString text = hostileText();
    // 2000 wide letters without a space, so there is no word boundary to wrap at.
    const QString userName = QString(2000, QLatin1Char('W'));
    const QJsonObject location{{QStringLiteral("id"), QStringLiteral("hostile")},
                               {QStringLiteral("name"), text},
                               {QStringLiteral("displayName"), text},
                               {QStringLiteral("iconSource"), QStringLiteral(":/flags/de.svg")},
                               {QStringLiteral("isPrivate"), false},
                               {QStringLiteral("isAutomatic"), false},
                               {QStringLiteral("vpnConfig"),
                                QJsonObject{{QStringLiteral("identifier"), QStringLiteral("hostile")},
                                            {QStringLiteral("gatewayLocation"), text},
                                            {QStringLiteral("publicIP"), QStringLiteral("198.51.100.99")},
                                            {QStringLiteral("vpnProtocol"), 1}}}};
    // The order matters: the error event comes last and carries no changes, so it does not reset
    // connectionState from 2, which the shot table's check for this state expects.
    return signIn(daemon) &&
           accepted(daemon, QStringLiteral("control.state"),
                    {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("recentUserName"), userName},
                                                             {QStringLiteral("latestRegionName"), text}}}}) &&
           accepted(
               daemon, QStringLiteral("control.event"),
               {{QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                {QStringLiteral("callback"), QStringLiteral("onConnectedToVPN")},
                {QStringLiteral("changes"), QJsonObject{{QStringLiteral("connectionState"), 2},
                                                        {QStringLiteral("isConnectedToVPN"), true},
                                                        {QStringLiteral("currentNetwork"), location}}}}) &&
           accepted(
               daemon, QStringLiteral("control.event"),
               {{QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                {QStringLiteral("callback"), QStringLiteral("onErrorConnectingToVPN")},
                {QStringLiteral("params"),
                 QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"),
                                                                    QString(text + QLatin1Char(' ') + text)},
                                                                   {QStringLiteral("code"), 4}}}}}});
}

bool setLocalLogsCollection(StandInDaemon &daemon, bool enabled)
{
    QJsonArray flags;
    for (const QJsonValue &flag : daemon.field(QStringLiteral("featureFlags")).toArray()) {
        // Flag 1 is dropped here and added back below if wanted, so it never appears twice: [1, 3]
        // becomes [3, 1] when enabled and [3] when disabled. Other flags keep their order.
        if (flag.toInt() != 1)
            flags.append(flag);
    }
    if (enabled)
        flags.append(1);
    return accepted(daemon, QStringLiteral("control.state"),
                    {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("featureFlags"), flags}}}});
}

// Prepares the answer only; the collection itself is started elsewhere, so this must run before
// it.
bool answerNextLogsCollection(StandInDaemon &daemon, LogsAnswer answer)
{
    const QString method = QStringLiteral("collectLogsAndStats");
    switch (answer) {
    case LogsAnswer::never:
        // A count of 1 limits the dropped replies to a single collection.
        return accepted(daemon, QStringLiteral("control.dropReply"),
                        {{QStringLiteral("method"), method}, {QStringLiteral("count"), 1}});
    case LogsAnswer::success:
        return accepted(
            daemon, QStringLiteral("control.overrideReply"),
            {{QStringLiteral("method"), method},
             {QStringLiteral("result"),
              QJsonObject{{QStringLiteral("message"),
                           QStringLiteral("Logs collected to /home/ada/Documents/Tessel Vyse Logs/"
                                          "kestrovad-logs-20261216-101500-000")}}}});
    case LogsAnswer::failure:
        return accepted(daemon, QStringLiteral("control.overrideReply"),
                        {{QStringLiteral("method"), method},
                         {QStringLiteral("error"),
                          QJsonObject{{QStringLiteral("code"), 6},
                                      {QStringLiteral("message"), QStringLiteral("The disk is full")}}}});
    }
    // Reached only with a value outside the enumeration, as each enumerator returns above.
    return false;
}

// Settings window.
bool setNetworkSetting(StandInDaemon &daemon, int item, bool on)
{
    // Indexed by the item number sent to the daemon, so the order must match those positions, and
    // the range check below must grow with the list.
    static const char *const names[] = {"alwaysOn", "killSwitch", "automaticWifiSecurity",
                                        "trustedWifiStatus"};
    const QJsonObject settings = daemon.field(QStringLiteral("settings")).toObject();
    if (item < 0 || item > 3)
        return fail(QStringLiteral("no network setting %1").arg(item));
    const QJsonObject current = settings.value(QLatin1String(names[item])).toObject();
    // A setting missing from the daemon's state reads as off, so switching it off sends nothing.
    // After a request the step returns on acceptance and does not wait for the field.
    if (current.value(QLatin1String("value")).toBool() == on)
        return true;
    return accepted(daemon, QStringLiteral("setNetworkSetting"),
                    {{QStringLiteral("item"), item}, {QStringLiteral("isOn"), on}});
}

bool setTrustedNetworks(StandInDaemon &daemon, const QStringList &ssids)
{
    QJsonArray networks;
    // Each name also serves as the bssid. The whole list goes out in one request, and an empty
    // list sends an empty array.
    for (const QString &ssid : ssids)
        networks.append(QJsonObject{{QStringLiteral("ssid"), ssid}, {QStringLiteral("bssid"), ssid}});
    return accepted(daemon, QStringLiteral("userUpdateTrustedNetworks"),
                    {{QStringLiteral("networks"), networks}});
}

bool setLimitedNetwork(StandInDaemon &daemon, bool limited)
{
    // A null flag reads as false here, which matches the null sent below to clear it.
    if (daemon.field(QStringLiteral("isLimitedNetwork")).toBool() == limited)
        return true;
    return accepted(daemon, QStringLiteral("control.event"),
                    {{QStringLiteral("delegate"), QStringLiteral("settings")},
                     {QStringLiteral("callback"), QStringLiteral("onUpdated")},
                     {QStringLiteral("changes"),
                      QJsonObject{{QStringLiteral("isLimitedNetwork"),
                                   limited ? QJsonValue(true) : QJsonValue(QJsonValue::Null)}}}});
}

bool setTerminationPolicy(StandInDaemon &daemon, int action, int flow)
{
    // Both codes are sent whatever the flow is. Each call sets one action, so guarding sign-out,
    // quit and uninstall takes three calls, and the policy is sent without comparing it with the
    // current one.
    return accepted(daemon, QStringLiteral("control.termination"),
                    {{QStringLiteral("action"), action},
                     {QStringLiteral("flow"), flow},
                     {QStringLiteral("confirmationCode"), QStringLiteral("482913")},
                     {QStringLiteral("adminCode"), QStringLiteral("90817263544")}});
}

} // namespace shots::steps
