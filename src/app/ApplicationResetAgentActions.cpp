/*
 * Passes a window's reset request to the shared application model and its click event to the
 * daemon link.
 */
#include "app/ApplicationResetAgentActions.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "services/servicelayer/ServiceLayer.h"

void ApplicationResetAgentActions::resetAgent(bool resetDaemon)
{
    ServiceLayer::sharedAppModel().resetAgent(resetDaemon);
}

void ApplicationResetAgentActions::sendResetClickAnalytics(ClickOrigin origin)
{
    // An origin other than SupportTab is reported as the main tab.
    KestrovaXPC::sendAnalytics(origin == ClickOrigin::SupportTab
                                   ? AnalyticsEvent::tzClickResetFromSupportTab(true)
                                   : AnalyticsEvent::tzClickResetFromMainTab(true));
}
