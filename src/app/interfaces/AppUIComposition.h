#pragma once

#include <QString>

#include <memory>

class AppDelegate;
class AppNavigatorUIProtocol;
class AuthServiceUIDaemonEvents;

// The tray process's windows, sign-in services and daemon-event handlers, made and started at
// the start-up steps the application delegate names. Main thread.
class AppUIComposition
{
public:
    virtual ~AppUIComposition() = default;

    // Construction, once the UI language is chosen: the window router and the authentication UI
    // service. Returns the navigator start-up drives; none keeps the one it was given.
    virtual std::shared_ptr<AppNavigatorUIProtocol> create(AppDelegate &delegate) = 0;
    // Before launch completes: the recovery driver listens.
    virtual void willFinishLaunching() = 0;
    // While waiting for the daemon: the link's retrying, failed and succeeded notifications.
    virtual void observeDaemonConnection() = 0;
    // Once the link stands, before the state management: data-loading, connectivity and remote UI.
    virtual void installDaemonDelegates() = 0;
    // The authentication UI service for the daemon state adapter; null before create().
    virtual AuthServiceUIDaemonEvents *authServiceUI() = 0;
    // A login callback URL handed over by another process.
    virtual void handleCallbackURL(const QString &url) = 0;
};
