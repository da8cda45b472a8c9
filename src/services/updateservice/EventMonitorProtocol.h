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
    // False when user input is asked for but this desktop cannot tell it: nobody must then be
    // taken for idle, and there is nothing to check.
    virtual bool canObserveInput() const { return true; }
};
