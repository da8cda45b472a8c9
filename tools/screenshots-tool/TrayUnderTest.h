#pragma once

#include <QString>

#include <memory>

class AppDelegate;
class DaemonModel;
class TrayComposition;
class ZQSSOReLoginCoordinator;
namespace appnav {
class AppNavigatorUI;
}

namespace shots {

// The tray application's start-up as the tray program runs it (application delegate, the real
// composition with its window router and services, the daemon link of the environment's
// KESTROVAD_SOCKET), inside this process and without the single-instance channel, the autostart
// entry and the browser endpoint. Main thread; needs the QApplication.
class TrayUnderTest
{
public:
    TrayUnderTest();
    ~TrayUnderTest();

    // Runs the launch phases and waits until the daemon link stands and the state model has the
    // daemon's snapshot. False on failure; error() says why.
    bool start();
    QString error() const { return m_error; }

    appnav::AppNavigatorUI &navigator() const;
    TrayComposition &composition() const { return *m_ui; }
    DaemonModel &model() const;

private:
    std::shared_ptr<ZQSSOReLoginCoordinator> m_sso;
    std::shared_ptr<TrayComposition> m_ui;
    std::unique_ptr<AppDelegate> m_delegate;
    bool m_quit = false;
    QString m_error;
};

} // namespace shots
