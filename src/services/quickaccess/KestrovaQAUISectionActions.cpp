/*
 * Answers the sections' questions by asking the daemon link, the service layer or the shared
 * application model at each call. The only thing kept here is the connect action, so values can
 * change between two reads.
 */
#include "services/quickaccess/KestrovaQAUISectionActions.h"

#include "models/applicationmodel/ApplicationModel.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"

KestrovaQAUISectionActions::KestrovaQAUISectionActions(std::function<void(QObject *)> connectTap)
    : m_connectTap(std::move(connectTap))
{
}

bool KestrovaQAUISectionActions::enableAlwaysOn() const
{
    return KestrovaXPC::enableAlwaysON();
}

bool KestrovaQAUISectionActions::isTrustedWiredNetwork() const
{
    return KestrovaXPC::isTrustedWiredNetwork();
}

bool KestrovaQAUISectionActions::isStandaloneTrustedNetworkConnected() const
{
    return KestrovaXPC::isStandaloneTrustedNetworkConnected();
}

bool KestrovaQAUISectionActions::isTrustedNetworkPolicyActive() const
{
    // Comes from the service layer's controller, unlike the connected state above, which is asked
    // over the daemon link.
    return ServiceLayer::shared().standaloneTrustedNetworkController().isPolicyActive();
}

bool KestrovaQAUISectionActions::isForcedUpdateAvailable() const
{
    return KestrovaXPC::isForcedUpdateAvailable();
}

bool KestrovaQAUISectionActions::isStatusViewHidden() const
{
    return ServiceLayer::sharedAppModel().isQAUIStatusViewHidden();
}

void KestrovaQAUISectionActions::setStatusViewHidden(bool hidden)
{
    // Stored in the shared model and not in this object, so the choice outlives it.
    ServiceLayer::sharedAppModel().setIsQAUIStatusViewHidden(hidden);
}

void KestrovaQAUISectionActions::connectTap(QObject *sender)
{
    // An empty function makes the tap do nothing; the sender is passed on unchecked.
    if (m_connectTap)
        m_connectTap(sender);
}

void KestrovaQAUISectionActions::refreshPublicIp()
{
    // The answer goes through the service layer to every menu, this window among them.
    KestrovaXPC::refreshPublicIpInfo();
}
