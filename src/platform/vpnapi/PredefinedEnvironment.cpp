/*
 * Translates environments to their raw texts and back by scanning one constant table, which also
 * supplies the full list. isProductionEnvironment does not use the table: it names the two
 * exceptions, so a newly added environment counts as production unless it is excluded there.
 */
#include "platform/vpnapi/PredefinedEnvironment.h"

namespace {

struct EnvironmentName
{
    PredefinedEnvironment environment;
    const char *rawValue;
};

// Every predefined environment, in order, with its raw value.
constexpr EnvironmentName kEnvironments[] = {
    {PredefinedEnvironment::production, "prod"},
    {PredefinedEnvironment::eu, "eu"},
    {PredefinedEnvironment::in, "in"},
    {PredefinedEnvironment::au, "au"},
    {PredefinedEnvironment::ca, "ca"},
    {PredefinedEnvironment::staging, "staging"},
    {PredefinedEnvironment::integration, "integration"},
};

} // namespace

QList<PredefinedEnvironment> allPredefinedEnvironments()
{
    QList<PredefinedEnvironment> out;
    for (const EnvironmentName &entry : kEnvironments)
        out.append(entry.environment);
    return out;
}

QString predefinedEnvironmentRawValue(PredefinedEnvironment env)
{
    for (const EnvironmentName &entry : kEnvironments) {
        if (entry.environment == env)
            return QLatin1String(entry.rawValue);
    }
    // Reached for a value that has no table row, such as one cast from an unknown integer; the
    // result is a null string.
    return QString();
}

std::optional<PredefinedEnvironment> predefinedEnvironmentFromRawValue(const QString &raw)
{
    for (const EnvironmentName &entry : kEnvironments) {
        // Only case is ignored: "PROD" matches, but " prod" with a blank does not.
        if (raw.compare(QLatin1String(entry.rawValue), Qt::CaseInsensitive) == 0)
            return entry.environment;
    }
    return std::nullopt;
}

bool isProductionEnvironment(PredefinedEnvironment env)
{
    return env != PredefinedEnvironment::staging && env != PredefinedEnvironment::integration;
}
