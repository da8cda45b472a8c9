#pragma once

#include "SimHarness.h"

#include <QJsonObject>

#include <functional>
#include <memory>

class AppDelegate;
class ConnectionEvents;
class DaemonModel;
class InProcessTray;
class TestEnvironment;
class TrayComposition;
namespace appnav {
class AppNavigatorUI;
}

// The tray application's real composition in this process (application delegate, window router,
// services, menus) against the stand-in daemon on a private socket, as the tray program starts
// it, without the single-instance channel, the autostart entry and the browser endpoint. Every
// wait prints the daemon's log when it runs out. Main thread; needs the QApplication.
class SimTray
{
public:
    // `tweak` edits the stand-in's scenario before it starts.
    explicit SimTray(const std::function<void(QJsonObject &)> &tweak = {});
    ~SimTray();

    // Starts the daemon and the application and waits until the link stands with the daemon's
    // snapshot in the model and the launch's first navigation has run. False (with the reason in
    // error()) when either did not come up.
    bool start();
    QString error() const { return m_error; }
    // start() succeeded: the accessors below may be used only then.
    bool started() const { return m_started; }

    // Waits up to `timeoutMs` for the condition; on time-out prints the daemon's log.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

    // The demo account's token sign-in, through the control client; true once the application is
    // signed in and settled: what it does a moment after a sign-in (the quick-access panel, which
    // hides the main window) has run.
    bool signIn();
    // No one-shot task the application scheduled is still due.
    bool settled() const;
    // A control request (`method` with `params`) that the daemon, the one running now, must accept.
    bool call(const QString &method, const QJsonObject &params = {});
    // The daemon sends one of its delegate events, after the state `changes`, to every other
    // client (control.event).
    bool sendEvent(const QString &delegate, const QString &callback, const QJsonObject &params = {},
                   const QJsonObject &changes = {});
    // The daemon takes `changes` into its state and tells every other client (control.state).
    bool setState(const QJsonObject &changes);
    // The browser sign-in the application started: follows the next page the daemon logged (no
    // browser here) that no call followed yet and hands its callback to the application; false
    // when there was none to follow.
    bool completeBrowserSignIn();

    SimProcess &sim() { return *m_sim; }
    RawClient &control() { return *m_control; }
    TrayComposition &composition() const;
    appnav::AppNavigatorUI &navigator() const;
    DaemonModel &model() const;
    ConnectionEvents &events() const;
    AppDelegate &delegate() const;
    bool quitRequested() const;

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RawClient> m_control;
    std::unique_ptr<InProcessTray> m_tray;
    QString m_error;
    bool m_started = false;
    // Sign-in pages the daemon logged that completeBrowserSignIn() followed.
    int m_pagesFollowed = 0;
};
