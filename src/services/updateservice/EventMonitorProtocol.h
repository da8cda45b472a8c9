#pragma once

#include "services/updateservice/EventType.h"

#include <functional>

// Source of user and system activity for idle detection.
class EventMonitorProtocol
{
public:
    using OnActivityDetected = std::function<void(EventType)>;

    virtual ~EventMonitorProtocol() = default;

    virtual EventTypes eventTypes() const = 0;
    virtual void setOnActivityDetected(OnActivityDetected callback) = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};
