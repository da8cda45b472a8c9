#pragma once

class QObject;

// What the quick-access window's sections read beyond the state model at the moment they draw,
// and the one request they make. Every read is fresh. Main thread.
class QAUISectionActions
{
public:
    virtual ~QAUISectionActions() = default;

    virtual bool enableAlwaysOn() const = 0;
    virtual bool isTrustedWiredNetwork() const = 0;
    virtual bool isStandaloneTrustedNetworkConnected() const = 0;
    // The standalone trusted-network policy is in force.
    virtual bool isTrustedNetworkPolicyActive() const = 0;
    virtual bool isForcedUpdateAvailable() const = 0;

    // The status rows' collapsed choice, kept for the life of the process (starts collapsed).
    virtual bool isStatusViewHidden() const = 0;
    virtual void setStatusViewHidden(bool hidden) = 0;

    // The home screen's connect button action: disconnects or cancels the connection in use.
    virtual void connectTap(QObject *sender) = 0;
    // Asks the daemon for the public IP; the answer reaches the window through the menus
    // (updateIPAddress).
    virtual void refreshPublicIp() = 0;
};
