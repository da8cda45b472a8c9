#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the user asks to end.
enum class ServiceTerminationAction : int {
    signOut = 0,
    quit = 1,
    uninstall = 2,
};

// How the organisation wants the request confirmed.
enum class ServiceTerminationFlow : int {
    confirmation = 0,     // a plain confirmation
    confirmationCode = 1, // a code the daemon issues
    adminCode = 2,        // an administrator's code
};

// The daemon's verdict on a confirmation. Any other number is a refusal that keeps the prompt open.
enum class ServiceTerminationValidationResult : int {
    accepted = 0,
    refused = 1,          // fetch a fresh code or waiting time
    refusedAdminCode = 2, // administrator code wrong: error only
    throttled = 3,        // refresh the waiting time
    dismiss = 4,
};

// Answer to shouldServiceTerminate: the flow and its text (the code, or the seconds to wait).
struct ServiceTerminationDecision
{
    ServiceTerminationFlow flow = ServiceTerminationFlow::confirmation;
    std::optional<QString> detail;

    QJsonObject toJson() const;
    static ServiceTerminationDecision fromJson(const QJsonObject &json);
    friend bool operator==(const ServiceTerminationDecision &, const ServiceTerminationDecision &) = default;
};
