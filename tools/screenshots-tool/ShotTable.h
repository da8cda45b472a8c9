#pragma once

#include <QList>
#include <QString>

#include <functional>

class DaemonModel;
class QWidget;
class TrayComposition;
namespace appnav {
class AppNavigatorUI;
}

namespace shots {

class StandInDaemon;

// A window as the window router shows it: opened, found and closed through the router's own
// routes, so a window that replaces a stand-in appears in the shots without a change here.
struct WindowRoute
{
    QString name;
    std::function<void(appnav::AppNavigatorUI &)> open;
    std::function<QWidget *(appnav::AppNavigatorUI &)> window;
    std::function<void(appnav::AppNavigatorUI &)> close;
    // Still an empty stand-in: its shots may be one plain colour.
    bool standIn = false;
};

// A state of the daemon: the steps that bring the stand-in daemon there from any other state,
// and when the application's state model shows it.
struct DaemonState
{
    QString name;
    std::function<bool(StandInDaemon &)> drive;
    std::function<bool(const DaemonModel &)> reached;
};

// One picture: a window in a daemon state, saved as "<window>-<state>@<scale>x.png".
struct Shot
{
    QString window;
    QString state;

    QString name() const { return window + QLatin1Char('-') + state; }
};

const QList<WindowRoute> &windowRoutes();
const QList<DaemonState> &daemonStates();
// In the order they are taken (the daemon moves from one state to the next).
const QList<Shot> &shotList();

const WindowRoute *findWindow(const QString &name);
// The composition whose tray icon the "trayicon" pictures show; none while no tray runs.
void setTrayComposition(TrayComposition *composition);
const DaemonState *findState(const QString &name);

} // namespace shots
