/*
 * Turns each step of the update flow into an analytics event and hands it to the daemon link, with
 * the update type as its one parameter.
 */
#include "services/updateservice/UpdateServiceAnalyticsEventsHelper.h"

#include "services/updateservice/UpdateDaemonLink.h"

QString UpdateServiceAnalyticsEventsHelper::rawValue(UpdateType type)
{
    return type == UpdateType::manual ? QStringLiteral("manual") : QStringLiteral("automatic");
}

AnalyticsEvent UpdateServiceAnalyticsEventsHelper::event(UpdateFlowType flow, UpdateType updateType)
{
    // Relies on the analytics types following updateStarted in the same order as UpdateFlowType:
    // updateFailed, at position 2, gives 76 + 2 = 78. Reordering either enum changes what is
    // reported.
    const int type = int(AnalyticsEventType::updateStarted) + int(flow);
    return AnalyticsEvent(int(AnalyticsCategory::agentHealth), type, std::nullopt, AnalyticsTrigger::system(),
                          AnalyticsParameters{{AnalyticsParameter::updateType, rawValue(updateType)}},
                          std::nullopt);
}

void UpdateServiceAnalyticsEventsHelper::sendUpdateStarted(UpdateType updateType)
{
    m_link.sendAnalytics(event(UpdateFlowType::updateStarted, updateType));
}

void UpdateServiceAnalyticsEventsHelper::sendUpdateSucceeded(UpdateType updateType)
{
    m_link.sendAnalytics(event(UpdateFlowType::updateSuccess, updateType));
}

void UpdateServiceAnalyticsEventsHelper::sendUpdateFailed(UpdateType updateType)
{
    m_link.sendAnalytics(event(UpdateFlowType::updateFailed, updateType));
}
