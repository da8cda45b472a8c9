/*
 * Forwards the update window's requests and keeps no update state of its own. State, failure,
 * version and delegate calls go straight to the service layer, and the notified mark goes to the
 * notifier, so these work without a router. Approval, start, stop and error reset go to the
 * router, which is looked up for each command.
 */
#include "app/UpdateWindowLink.h"

#include "app/routing/AppRouterProtocol.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"

UpdateWindowLink::UpdateWindowLink(std::function<AppRouterProtocol *()> router) : m_router(std::move(router))
{
}

AutoUpdateState UpdateWindowLink::autoUpdateState() const
{
    return ServiceLayer::shared().autoUpdateState();
}

AUDownloadFailure UpdateWindowLink::downloadFailure() const
{
    return ServiceLayer::shared().updateService().downloadFailure();
}

void UpdateWindowLink::setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate)
{
    ServiceLayer::shared().setUpdaterDelegate(delegate);
}

QString UpdateWindowLink::latestAppVersion() const
{
    return ServiceLayer::sharedAppModel().latestAppVersion();
}

void UpdateWindowLink::resetNotifiedOnUpdate()
{
    QAUINotifier::resetNotifiedOnUpdate();
}

bool UpdateWindowLink::hasRouter() const
{
    // True only if the lookup function is set and returns a router now. The answer is not kept, so
    // a later command can still find none.
    return m_router && m_router();
}

void UpdateWindowLink::requestUpdateApproval()
{
    // One lookup serves both the test and the call, so the pointer tested is the pointer used.
    // Without a router the request is dropped silently, and the caller gets no sign of it.
    if (AppRouterProtocol *router = m_router ? m_router() : nullptr)
        router->requestUpdateApproval();
}

void UpdateWindowLink::grantUpdateApproval()
{
    if (AppRouterProtocol *router = m_router ? m_router() : nullptr)
        router->grantUpdateApproval();
}

void UpdateWindowLink::startImmediatelyUpdate()
{
    if (AppRouterProtocol *router = m_router ? m_router() : nullptr)
        router->startImmediatelyUpdate();
}

void UpdateWindowLink::stopUpdate(bool deleteDownload)
{
    if (AppRouterProtocol *router = m_router ? m_router() : nullptr)
        router->stopUpdate(deleteDownload);
}

void UpdateWindowLink::resetUpdateFromErrorStateIfNeeded()
{
    if (AppRouterProtocol *router = m_router ? m_router() : nullptr)
        router->resetUpdateFromErrorStateIfNeeded();
}
