#pragma once

#include <QString>

// Why the endpoint words could not be read.
enum class AgentCLIEndpointParsingError : int {
    argsIsEmpty,
    argsMissing,
    // A domain or host word that is neither a host name nor an http(s) address.
    invalidHost,
};

// "No arguments provided", "Not enough arguments provided", "Invalid host name provided".
QString agentCLIEndpointParsingErrorRawValue(AgentCLIEndpointParsingError error);
// "Endpoint parsing error: " + raw value + the usage text.
QString agentCLIEndpointParsingErrorMessage(AgentCLIEndpointParsingError error);
