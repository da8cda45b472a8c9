/*
 * Turns the termination prompt's requests into daemon calls and hands the answers back on the main
 * thread. The three requests with a completion move it into the daemon callback, which copies the
 * answer and reposts both through postToMainThread, so callers need no locking of their own. A
 * daemon that fails to validate is reported as an empty optional, which keeps silence apart from a
 * refusal. The analytics call is one-way and reports nothing back.
 */
#include "services/termination/ServiceTerminationLink.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/JsonFields.h"
#include "states/MainThreadQueue.h"

void KestrovaServiceTerminationLink::shouldServiceTerminate(
    ServiceTerminationAction action, std::function<void(std::optional<ServiceTerminationDecision>)> reply)
{
    KestrovaXPC::shouldServiceTerminateAsync(
        action, [reply = std::move(reply)](const std::optional<ServiceTerminationDecision> &decision) {
            // The decision arrives by reference and is copied into the closure, because the posted
            // call runs after this callback may have returned.
            postToMainThread([reply, decision] { reply(decision); });
        });
}

void KestrovaServiceTerminationLink::validateServiceTermination(
    ServiceTerminationFlow flow, const std::optional<QString> &code, ServiceTerminationAction action,
    std::function<void(std::optional<ServiceTerminationValidationResult>)> verdict)
{
    // The facade reads a missing answer as a refusal; here it stays "no answer", so that the
    // prompt never shows a code as wrong when the daemon said nothing.
    QJsonObject params{{QStringLiteral("flow"), static_cast<int>(flow)},
                       {QStringLiteral("action"), static_cast<int>(action)}};
    // The key is sent in both cases: a missing code becomes JSON null, while an empty typed code
    // stays an empty string, so the two remain distinct.
    params.insert(QStringLiteral("confirmation"), code ? QJsonValue(*code) : QJsonValue(QJsonValue::Null));
    daemonlink::DaemonLinkHub::shared().request(
        QStringLiteral("validateServiceTermination"), params,
        [verdict = std::move(verdict)](const daemonlink::RequestOutcome &outcome) {
            std::optional<ServiceTerminationValidationResult> result;
            // A failed request leaves result empty; its error code and message go to the log,
            // since the verdict callback has no room for them.
            if (outcome.ok)
                result = jsonfields::readEnum(outcome.result, u"result",
                                              ServiceTerminationValidationResult::refusedAdminCode);
            else
                logweave::uiLogger().warning(
                    QStringLiteral("DaemonLink: validateServiceTermination failed (%1): ")
                            .arg(outcome.errorCode) +
                        outcome.errorMessage,
                    {logweave::Tag::XPC});
            postToMainThread([verdict, result] { verdict(result); });
        });
}

void KestrovaServiceTerminationLink::uninstallAgent(std::function<void(std::optional<QString>)> completion)
{
    KestrovaXPC::uninstallAgent([completion = std::move(completion)](std::optional<ZQError> error) {
        std::optional<QString> text;
        // An empty text is how the caller learns of acceptance, so it is filled from an error
        // alone.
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
