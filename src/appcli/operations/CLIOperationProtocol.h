#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "appcli/operations/CLIOperationAssert.h"
#include "appcli/operations/CLIOperationResult.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class AgentCLI;

// One step of a pipeline: a check, an action or a result printer. Any of them can also be the
// main operation, whose `operations()` is the pipeline it stands for.
class CLIOperationProtocol
{
public:
    CLIOperationProtocol(CLIOperationAction action) : m_step(action) {}
    CLIOperationProtocol(CLIOperationAssert check) : m_step(check) {}
    CLIOperationProtocol(CLIOperationResult result) : m_step(result) {}

    bool isAsync() const;
    QList<CLIOperationProtocol> operations() const;
    // Runs the step on the given engine.
    void perform(AgentCLI &agent) const;

    std::optional<CLIOperationAction> action() const;
    std::optional<CLIOperationAssert> assertion() const;
    std::optional<CLIOperationResult> result() const;

    // The case name, as log lines show it.
    QString description() const;

    friend bool operator==(const CLIOperationProtocol &, const CLIOperationProtocol &) = default;

private:
    std::variant<CLIOperationAction, CLIOperationAssert, CLIOperationResult> m_step;
};

// "[assertLoggedIn, logout, loginStatus]"
QString describeOperations(const QList<CLIOperationProtocol> &operations);
