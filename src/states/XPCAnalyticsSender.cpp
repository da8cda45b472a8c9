/*
 * Hands each analytics event straight to the static daemon link call.
 */
#include "states/XPCAnalyticsSender.h"

#include "platform/daemonlink/KestrovaXPC.h"

void XPCAnalyticsSender::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}
