#pragma once

#include "platform/daemonlink/types/ServiceTermination.h"

#include <QString>

#include <functional>
#include <optional>

// What the termination road asks of the daemon. Every completion runs once, on the main thread.
class ServiceTerminationLink
{
public:
    virtual ~ServiceTerminationLink() = default;

    // Which confirmation the organisation asks for; none when the daemon did not answer.
    virtual void
    shouldServiceTerminate(ServiceTerminationAction action,
                           std::function<void(std::optional<ServiceTerminationDecision>)> reply) = 0;
    // The daemon's verdict on what the user typed (the code is sent unchanged); none when the
    // daemon did not answer.
    virtual void validateServiceTermination(
        ServiceTerminationFlow flow, const std::optional<QString> &code, ServiceTerminationAction action,
        std::function<void(std::optional<ServiceTerminationValidationResult>)> verdict) = 0;
    // None when the daemon accepted; else the error's description.
    virtual void uninstallAgent(std::function<void(std::optional<QString> error)> completion) = 0;
    // An accepted quit or sign-out: the event type's position and the confirm button's title.
    virtual void sendAcceptedAnalytics(int eventType, const std::optional<QString> &buttonLabel) = 0;
};

// The link over the daemon connection of this process.
class KestrovaServiceTerminationLink : public ServiceTerminationLink
{
public:
    void
    shouldServiceTerminate(ServiceTerminationAction action,
                           std::function<void(std::optional<ServiceTerminationDecision>)> reply) override;
    void validateServiceTermination(
        ServiceTerminationFlow flow, const std::optional<QString> &code, ServiceTerminationAction action,
        std::function<void(std::optional<ServiceTerminationValidationResult>)> verdict) override;
    void uninstallAgent(std::function<void(std::optional<QString> error)> completion) override;
    void sendAcceptedAnalytics(int eventType, const std::optional<QString> &buttonLabel) override;
};
