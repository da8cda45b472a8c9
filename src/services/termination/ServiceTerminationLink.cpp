#include "services/termination/ServiceTerminationLink.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "states/MainThreadQueue.h"

void KestrovaServiceTerminationLink::shouldServiceTerminate(
    ServiceTerminationAction action, std::function<void(std::optional<ServiceTerminationDecision>)> reply)
{
    KestrovaXPC::shouldServiceTerminateAsync(
        action, [reply = std::move(reply)](std::optional<ServiceTerminationDecision> decision) {
            postToMainThread([reply, decision] { reply(decision); });
        });
}

void KestrovaServiceTerminationLink::validateServiceTermination(
    ServiceTerminationFlow flow, const std::optional<QString> &code, ServiceTerminationAction action,
    std::function<void(ServiceTerminationValidationResult)> verdict)
{
    KestrovaXPC::validateServiceTermination(
        flow, code, action, [verdict = std::move(verdict)](ServiceTerminationValidationResult result) {
            postToMainThread([verdict, result] { verdict(result); });
        });
}

void KestrovaServiceTerminationLink::uninstallAgent(std::function<void(std::optional<QString>)> completion)
{
    KestrovaXPC::uninstallAgent([completion = std::move(completion)](std::optional<ZQError> error) {
        std::optional<QString> text;
        if (error)
            text = error->localizedDescription();
        postToMainThread([completion, text] { completion(text); });
    });
}

void KestrovaServiceTerminationLink::sendAcceptedAnalytics(int eventType,
                                                           const std::optional<QString> &buttonLabel)
{
    KestrovaXPC::sendAnalytics(AnalyticsEvent(int(AnalyticsCategory::userInteraction), eventType,
                                              std::nullopt, AnalyticsTrigger::button(buttonLabel)));
}
