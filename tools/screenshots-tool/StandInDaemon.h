#pragma once

#include "platform/daemonlink/wire/FrameDecoder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace shots {

// Runs the event loop until the condition holds; false when the time ran out first.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit);
// Runs the event loop for that long (windows finish their layout and animations).
void settle(std::chrono::milliseconds duration);

// The stand-in daemon for the screenshots: its process on a socket in a private folder, started
// with --control, and a control connection of its own that keeps the daemon's state as reported
// (snapshot and state frames) and the events it saw. Main thread.
class StandInDaemon
{
public:
    // scenario: the scenario file the daemon starts from.
    StandInDaemon(QString program, QString scenario, QString folder);
    ~StandInDaemon();

    // Starts the daemon and connects the control client (hello, snapshot). False on failure;
    // error() says why.
    bool start();
    // Kills the daemon (no clean-up) and drops the control connection: the tray finds it gone.
    // start() brings it back with the scenario's state.
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString socketPath() const;
    // The scenario file's content (accounts, locations).
    const QJsonObject &scenario() const { return m_scenario; }
    QString error() const { return m_error; }
    // What the daemon wrote (its log goes to standard error).
    QByteArray output();

    // A request and its reply; none when no reply came. The reply's "ok" says whether it was
    // accepted.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {});
    // The daemon's state as the control client has it.
    const QJsonObject &state() const { return m_state; }
    QJsonValue field(const QString &name) const { return m_state.value(name); }
    // How many events came so far; waitForEvent looks at the events from that index on.
    qsizetype eventCount() const { return m_events.size(); }
    bool waitForEvent(const QString &callback, qsizetype from, std::chrono::milliseconds limit);
    bool waitForField(const QString &name, const QJsonValue &value, std::chrono::milliseconds limit);

private:
    void readFrames();

    QString m_program;
    QString m_scenarioPath;
    QString m_folder;
    QJsonObject m_scenario;
    QProcess m_process;
    QByteArray m_output;
    QLocalSocket m_socket;
    daemonlink::wire::FrameDecoder m_decoder;
    QJsonObject m_state;
    bool m_hasSnapshot = false;
    QList<QJsonObject> m_replies;
    QStringList m_events;
    qint64 m_nextId = 1;
    QString m_error;
};

} // namespace shots
