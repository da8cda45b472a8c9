/*
 * Plays the daemon's side of the termination road in memory. Each request adds a line of text to
 * calls, and a request with a callback also parks it in the list for its kind. The test later
 * takes the oldest callback out and runs it, so replies pair with requests in order and the state
 * in between can be examined.
 */
#pragma once

#include "services/termination/ServiceTerminationLink.h"

#include <QList>
#include <QStringList>

// Records what the road asks of the daemon and holds each answer until the test gives it.
class FakeTerminationLink : public ServiceTerminationLink
{
public:
    struct Validation
    {
        ServiceTerminationFlow flow;
        std::optional<QString> code;
        ServiceTerminationAction action;
        std::function<void(std::optional<ServiceTerminationValidationResult>)> verdict;
    };

    QStringList calls;
    QList<std::function<void(std::optional<ServiceTerminationDecision>)>> asks;
    QList<Validation> validations;
    // These have no helper: a test takes the completion out and calls it with the error text
    // itself.
    QList<std::function<void(std::optional<QString>)>> uninstalls;

    void shouldServiceTerminate(ServiceTerminationAction action,
                                std::function<void(std::optional<ServiceTerminationDecision>)> reply) override
    {
        calls << QStringLiteral("ask %1").arg(int(action));
        asks << std::move(reply);
    }
    void validateServiceTermination(
        ServiceTerminationFlow flow, const std::optional<QString> &code, ServiceTerminationAction action,
        std::function<void(std::optional<ServiceTerminationValidationResult>)> verdict) override
    {
        calls << QStringLiteral("validate %1 %2 %3")
                     .arg(int(flow))
                     .arg(code.value_or(QStringLiteral("-")))
                     .arg(int(action));
        validations << Validation{flow, code, action, std::move(verdict)};
    }
    void uninstallAgent(std::function<void(std::optional<QString>)> completion) override
    {
        calls << QStringLiteral("uninstall");
        uninstalls << std::move(completion);
    }
    void sendAcceptedAnalytics(int eventType, const std::optional<QString> &buttonLabel) override
    {
        calls << QStringLiteral("analytics %1 %2")
                     .arg(eventType)
                     .arg(buttonLabel.value_or(QStringLiteral("<none>")));
    }

    // Answers the oldest pending question.
    void answer(int flow, std::optional<QString> detail = std::nullopt)
    {
        // Needs a pending question. It leaves the list before it runs, so a question asked from
        // within the reply is queued as a new one.
        auto reply = asks.takeFirst();
        // The cast lets a test send a number outside the known flows, such as 5.
        reply(ServiceTerminationDecision{ServiceTerminationFlow(flow), std::move(detail)});
    }
    void noAnswer() { asks.takeFirst()(std::nullopt); }
    void verdict(int result) { validations.takeFirst().verdict(ServiceTerminationValidationResult(result)); }
    void noVerdict() { validations.takeFirst().verdict(std::nullopt); }
};
