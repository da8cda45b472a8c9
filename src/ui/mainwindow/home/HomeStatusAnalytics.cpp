/*
 * Builds the analytics event for each kind of status report from a snapshot of facts; the sending
 * is left to the caller. Each public builder starts from the network's id and name, adds the
 * parameters its own report needs, and wraps them through event(), which gives them all the same
 * category and an empty trigger.
 */
#include "ui/mainwindow/home/HomeStatusAnalytics.h"

namespace {

using P = AnalyticsParameter;

AnalyticsParameters networkParameters(const HomeStatusAnalytics::Facts &facts)
{
    AnalyticsParameters parameters;
    parameters.insert(P::networkId, facts.network ? facts.network->id : QString());
    parameters.insert(P::networkName, facts.network ? facts.network->name : QString());
    return parameters;
}

void addGateway(AnalyticsParameters &parameters, const HomeStatusAnalytics::Facts &facts)
{
    // Guards both dereferences below: it is true only with a network that has a configuration. The
    // internal address comes from the facts and not from the configuration, so it can be filled
    // while the other two are empty.
    const bool config = facts.network && facts.network->vpnConfig;
    parameters.insert(P::gatewayLocation, config ? facts.network->vpnConfig->gatewayLocation : QString());
    parameters.insert(P::publicIP, config ? facts.network->vpnConfig->publicIP : QString());
    parameters.insert(P::gatewayInternalIP, facts.internalIp.value_or(QString()));
}

AnalyticsEvent event(AnalyticsEventType type, AnalyticsParameters parameters)
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, type, std::nullopt, AnalyticsTrigger::empty(),
                          std::move(parameters));
}

} // namespace

AnalyticsEvent HomeStatusAnalytics::autoConnect(const Facts &facts)
{
    return event(AnalyticsEventType::autoConnect, networkParameters(facts));
}

AnalyticsEvent HomeStatusAnalytics::connected(const Facts &facts)
{
    AnalyticsParameters parameters = networkParameters(facts);
    addGateway(parameters, facts);
    return event(AnalyticsEventType::connected, parameters);
}

AnalyticsEvent HomeStatusAnalytics::disconnected(const Facts &facts)
{
    AnalyticsParameters parameters = networkParameters(facts);
    parameters.insert(P::vpnProtocol, facts.vpnProtocol);
    return event(AnalyticsEventType::disconnected, parameters);
}

AnalyticsEvent HomeStatusAnalytics::interrupted(const Facts &facts, const std::optional<ZQError> &error,
                                                const QString &callStack)
{
    AnalyticsParameters parameters = networkParameters(facts);
    parameters.insert(P::gatewayInternalIP, facts.internalIp.value_or(QString()));
    parameters.insert(P::vpnProtocol, facts.vpnProtocol);
    parameters.insert(P::errorMessage, error ? error->localizedDescription() : QString());
    parameters.insert(P::callStackString, callStack);
    // Without an error the message is still inserted as empty text, but the code is left out,
    // since no number could stand for "no error".
    if (error)
        parameters.insert(P::errorCode, error->code);
    return event(AnalyticsEventType::connectionInterrupted, parameters);
}

AnalyticsEvent HomeStatusAnalytics::latency(const Facts &facts, const QString &result, qint64 vpnProtocol)
{
    AnalyticsParameters parameters = networkParameters(facts);
    addGateway(parameters, facts);
    parameters.insert(P::latency, result);
    // Taken from the argument, not from facts.vpnProtocol, which the caller may leave at 0.
    parameters.insert(P::vpnProtocol, vpnProtocol);
    return event(AnalyticsEventType::latencyMeasured, parameters);
}
