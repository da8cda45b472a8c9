#pragma once

#include <QString>

// Why the endpoint words could not be read.
enum class AgentCLIEndpointParsingError : int {
    argsIsEmpty,
    argsMissing,
};

// "No arguments provided", "Not enough arguments provided".
QString agentCLIEndpointParsingErrorRawValue(AgentCLIEndpointParsingError error);
// "Endpoint parsing error: " + raw value + the usage text.
QString agentCLIEndpointParsingErrorMessage(AgentCLIEndpointParsingError error);
