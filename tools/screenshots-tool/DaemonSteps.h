#pragma once

#include <QStringList>

namespace shots {

class StandInDaemon;

// Steps that move the stand-in daemon, each from whatever state it is in; false (with a line on
// standard error) when the daemon did not follow. Sign-in uses the scenario's first account.
namespace steps {

bool signIn(StandInDaemon &daemon);
bool signOut(StandInDaemon &daemon);
// Signed in, then the organisation ends the session with the reason (5 revoked, 1 expired), and
// the daemon reports its sign-out after it.
bool endSession(StandInDaemon &daemon, int reason);
// Down to disconnected (from connecting, connected or reconnecting).
bool disconnect(StandInDaemon &daemon);
// A connection to the scenario's first location that connects (a public one before a private one).
bool connect(StandInDaemon &daemon);
// A connection to the scenario's first location that fails to connect.
bool failToConnect(StandInDaemon &daemon);
// The daemon reports a connection under way to the first location that connects, and stays there.
bool holdConnecting(StandInDaemon &daemon);
// The forced-update flag, announced with the settings' update event as the daemon does.
bool setForcedUpdate(StandInDaemon &daemon, bool available);
// Home tab: Always-On as the user switches it; a running tunnel that reconnects and stays there.
bool setAlwaysOn(StandInDaemon &daemon, bool on);
bool holdReconnecting(StandInDaemon &daemon);
// Daemon texts that look like markup, and one far too long: a location, its region and the user
// name (connected to that location), and a connection error.
QString hostileText();
bool showHostileTexts(StandInDaemon &daemon);
// The daemon process: killed (the tray finds it gone), and running again (with the scenario's
// state) when it was stopped.
bool stopDaemon(StandInDaemon &daemon);
bool running(StandInDaemon &daemon);

// Log collection (support tab): the local-logs feature flag, and how the daemon answers the next
// collection: never, with a success text, or with an error.
bool setLocalLogsCollection(StandInDaemon &daemon, bool enabled);
enum class LogsAnswer { never, success, failure };
bool answerNextLogsCollection(StandInDaemon &daemon, LogsAnswer answer);

// Settings window: a network setting (its position: 0 Always-On, 1 kill switch, 2 Wi-Fi security,
// 3 trusted networks) as the user changes it, and the trusted Wi-Fi list by its names.
bool setNetworkSetting(StandInDaemon &daemon, int item, bool on);
bool setTrustedNetworks(StandInDaemon &daemon, const QStringList &ssids);
// The daemon's limited-network flag (none when not limited), announced with the settings' event.
bool setLimitedNetwork(StandInDaemon &daemon, bool limited);

// The prompt the organisation's policy asks before sign-out (0), quit (1) or uninstall (2):
// flow 0 a warning, 1 a code the daemon shows, 2 an administrator's code.
bool setTerminationPolicy(StandInDaemon &daemon, int action, int flow);

} // namespace steps
} // namespace shots
