#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"

#include <QString>

class UpdateDaemonLink;

// Analytics events of the update flow.
class UpdateServiceAnalyticsEventsHelper
{
public:
    enum class UpdateType { manual, silent };
    enum class UpdateFlowType { updateStarted, updateSuccess, updateFailed };

    // "manual" or "automatic".
    static QString rawValue(UpdateType type);
    // Category 2, type 76 + the flow's position, triggered by the system, { updateType }.
    static AnalyticsEvent event(UpdateFlowType flow, UpdateType updateType);

    explicit UpdateServiceAnalyticsEventsHelper(UpdateDaemonLink &link) : m_link(link) {}

    void sendUpdateStarted(UpdateType updateType);
    void sendUpdateSucceeded(UpdateType updateType);
    void sendUpdateFailed(UpdateType updateType);

private:
    UpdateDaemonLink &m_link;
};
