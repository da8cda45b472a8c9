#pragma once

#include "SimHarness.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonClientOptions.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// The stand-in daemon for a test of windows over the shared daemon link: kestrovad-sim with its
// control requests on a socket of its own, which the link and the programs the test starts
// (KESTROVAD_SOCKET) use. When it ends the link lets go, the daemon's log is printed if the
// current test failed, and the daemon stops. Main thread; needs the application object.
class SimLink
{
public:
    using ScenarioEdit = std::function<void(QJsonObject &scenario)>;
    using OptionsEdit = std::function<void(daemonlink::DaemonClientOptions &options)>;

    // `tweak` edits the scenario before the daemon starts; `options` the link's options.
    explicit SimLink(const ScenarioEdit &tweak = {}, const OptionsEdit &options = {});
    ~SimLink();
    SimLink(const SimLink &) = delete;
    SimLink &operator=(const SimLink &) = delete;

    // Whether the daemon listens (its log printed when not).
    bool started();
    // Opens the GUI client's link and a control client that said hello; true once both are up.
    bool connect(int timeoutMs = 10000);
    // connect(), then the demo account's token sign-in through the link; true once the daemon
    // accepted it.
    bool signIn(int timeoutMs = 10000);
    // Prints the daemon's log when the current test function failed: for a daemon that outlives
    // one test function, call it from cleanup().
    void printLogIfFailed();

    SimProcess &process() { return *m_sim; }
    QString socketPath() const { return m_sim->socketPath(); }
    QByteArray log() { return m_sim->log(); }
    // The control client connect() opened.
    RawClient &control() { return *m_control; }
    // A link client of the command line's kind ("control") on the daemon's socket, started;
    // null (with a warning) when it did not connect within timeoutMs.
    std::unique_ptr<daemonlink::DaemonClient> openCommandClient(int timeoutMs = 10000);

private:
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RawClient> m_control;
    bool m_launched = false;
};
