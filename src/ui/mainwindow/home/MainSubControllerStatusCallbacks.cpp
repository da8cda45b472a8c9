/*
 * Turns daemon-link callbacks into closures that run against the home controller, with onMain as
 * the single way across to the main thread. Arguments are captured by value, because the work may
 * run after the callback has returned. Four VPN-status callbacks only write a log line and never
 * reach the controller. The two respondsTo overloads, one for each delegate interface, name the
 * callbacks that are not answered here; log-only and empty overrides still count as answered.
 */
#include "ui/mainwindow/home/MainSubControllerStatusCallbacks.h"

#include "platform/logging/Logger.h"
#include "states/MainThreadQueue.h"
#include "ui/mainwindow/home/MainSubController.h"

namespace {

void logLine(const QString &line)
{
    logweave::uiLogger().info(line);
}

} // namespace

MainSubControllerStatusCallbacks::MainSubControllerStatusCallbacks(MainSubController *controller,
                                                                   MainQueue mainQueue)
    : m_controller(controller), m_mainQueue(std::move(mainQueue))
{
}

// Copies the guarded pointer into the task instead of capturing this, so a queued task can outlive
// the callbacks object. The pointer is tested when the task runs, not when it is queued, because
// the controller may be destroyed in between.
void MainSubControllerStatusCallbacks::onMain(std::function<void(MainSubController &)> work) const
{
    QPointer<MainSubController> controller = m_controller;
    auto task = [controller, work = std::move(work)] {
        if (controller)
            work(*controller);
    };
    // Calling an empty std::function throws std::bad_function_call, so the queue is tested before
    // it is used.
    if (m_mainQueue)
        m_mainQueue(std::move(task));
    else
        postToMainThread(std::move(task));
}

void MainSubControllerStatusCallbacks::onConnectedToVPN()
{
    onMain([](MainSubController &c) { c.onConnectedToVPN(); });
}

void MainSubControllerStatusCallbacks::onConnectingToVPN(bool intentional)
{
    onMain([intentional](MainSubController &c) { c.onConnectingToVPN(intentional); });
}

void MainSubControllerStatusCallbacks::onDisconnectedFromVPN(bool intentional, bool triggeredByUser)
{
    onMain([intentional, triggeredByUser](MainSubController &c) {
        c.onDisconnectedFromVPN(intentional, triggeredByUser);
    });
}

void MainSubControllerStatusCallbacks::onReConnectingToVPN()
{
    onMain([](MainSubController &c) { c.onReConnectingToVPN(); });
}

void MainSubControllerStatusCallbacks::onErrorConnectingToVPN(const XQVPNConnectionError &error)
{
    // The error is copied into the closure; capturing the reference would leave it dangling if the
    // caller's object ended before the queue ran.
    onMain([error](MainSubController &c) { c.onErrorConnectingToVPN(error); });
}

void MainSubControllerStatusCallbacks::connectionToVPNInterrupted(const std::optional<ZQError> &error)
{
    onMain([error](MainSubController &c) { c.connectionToVPNInterrupted(error); });
}

void MainSubControllerStatusCallbacks::onTrustedWiredNetworkStatusUpdated()
{
    onMain([](MainSubController &c) { c.onTrustedWiredNetworkStatusUpdated(); });
}

void MainSubControllerStatusCallbacks::onAlwaysOnStatusChanged(bool status)
{
    onMain([status](MainSubController &c) { c.onAlwaysOnStatusChanged(status); });
}

void MainSubControllerStatusCallbacks::onVPNModuleLoaded()
{
    logLine(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onVPNModuleLoaded called"));
}

void MainSubControllerStatusCallbacks::onReEstablishRequested()
{
    logLine(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReEstablishRequested called"));
}

void MainSubControllerStatusCallbacks::onConnectToAnotherLocationPrepared(const XQVPNConfig &config)
{
    // Reads config at once on the calling thread, so unlike the queued callbacks it needs no copy.
    logLine(QStringLiteral(
                "ZQVPNConnectionStatusUpdatesDelegate: onConnectToAnotherLocationPrepared — region: ") +
            config.gatewayLocation);
}

void MainSubControllerStatusCallbacks::onVPNAutoStartRequested()
{
    logLine(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onVPNAutoStartRequested called"));
}

bool MainSubControllerStatusCallbacks::respondsTo(
    ZQVPNConnectionStatusUpdatesDelegate::Callback callback) const
{
    using C = ZQVPNConnectionStatusUpdatesDelegate::Callback;
    // Lists the exceptions only: the four callbacks named here have no override in this class. A
    // value added to the enumeration falls to the default and reports true, so add it here unless
    // it gets an override.
    switch (callback) {
    case C::willConnectToVPN:
    case C::onSDPReconnectRequested:
    case C::onExtendedConnectParametersRequested:
    case C::requestFlushRoutingTable:
        return false;
    default:
        return true;
    }
}

void MainSubControllerStatusCallbacks::onConnectionReachable()
{
    onMain([](MainSubController &c) { c.onConnectionReachable(); });
}

void MainSubControllerStatusCallbacks::onConnectionUnReachable()
{
    onMain([](MainSubController &c) { c.onConnectionUnReachable(); });
}

void MainSubControllerStatusCallbacks::onReConnectRequested()
{
    // A request to reconnect reaches the same controller method as onReConnectingToVPN, so the
    // controller cannot tell the two apart.
    onMain([](MainSubController &c) { c.onReConnectingToVPN(); });
}

void MainSubControllerStatusCallbacks::onInternalIpChanged(const std::optional<QString> &address)
{
    onMain([address](MainSubController &c) { c.onInternalIpChanged(address); });
}

void MainSubControllerStatusCallbacks::onVPNLatencyMeasurementResultReceived(const QString &result,
                                                                             qint64 vpnProtocol)
{
    onMain([result, vpnProtocol](MainSubController &c) {
        c.onVPNLatencyMeasurementResultReceived(result, vpnProtocol);
    });
}

// The skipNotification argument is ignored: the controller is marked unsecured whether it is true
// or false, until onSecuredNetworkConnected clears the mark.
void MainSubControllerStatusCallbacks::onUnsecuredNetworkConnected(bool)
{
    onMain([](MainSubController &c) { c.setUnsecured(true); });
}

void MainSubControllerStatusCallbacks::onSecuredNetworkConnected()
{
    onMain([](MainSubController &c) { c.setUnsecured(false); });
}

bool MainSubControllerStatusCallbacks::respondsTo(XQConnectivityDelegate::Callback callback) const
{
    using C = XQConnectivityDelegate::Callback;
    // The same scheme as the other overload: the three default-gateway callbacks have no override
    // here, and any other value reports true.
    return callback != C::onDefaultGatewayChanged && callback != C::onDefaultGatewayAdded &&
           callback != C::onDefaultGatewayDeleted;
}
