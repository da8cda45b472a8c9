#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class AppDelegate;
class DaemonModel;
class TrayComposition;
class ZQSSOReLoginCoordinator;
namespace appnav {
class AppNavigatorUI;
}

// The tray application's start-up as the tray program runs it (application delegate, the real
// composition with its window router and services, the daemon link of the environment's
// KESTROVAD_SOCKET), inside this process and without the single-instance channel, the autostart
// entry and the browser endpoint. The delegate's scheduler is watched: settled() says when what
// the application put off (the launch's first navigation, the panel a sign-in opens) has run.
// Main thread; needs the QApplication.
class InProcessTray
{
public:
    // No tray of another process counts as an instance of this one.
    InProcessTray();
    ~InProcessTray();
    InProcessTray(const InProcessTray &) = delete;
    InProcessTray &operator=(const InProcessTray &) = delete;

    // Runs the launch phases and waits up to `limit` until the link stands with the daemon's
    // snapshot in the model and the launch's put-off work has run. False when the application
    // quit or did not come up; error() says which.
    bool start(std::chrono::milliseconds limit);
    QString error() const { return m_error; }

    // No one-shot task the application scheduled is still due.
    bool settled() const;
    // Signed in with the locations in the model, and the sign-in has reached every state observer.
    bool signedIn() const;
    // The application asked to end the process, or its quit ran.
    bool quitRequested() const;

    TrayComposition &composition() const { return *m_ui; }
    appnav::AppNavigatorUI &navigator() const;
    DaemonModel &model() const;
    AppDelegate &delegate() const { return *m_delegate; }

private:
    class WatchedScheduler;

    std::unique_ptr<WatchedScheduler> m_scheduler;
    std::shared_ptr<ZQSSOReLoginCoordinator> m_sso;
    std::shared_ptr<TrayComposition> m_ui;
    std::unique_ptr<AppDelegate> m_delegate;
    bool m_quit = false;
    QString m_error;
};
