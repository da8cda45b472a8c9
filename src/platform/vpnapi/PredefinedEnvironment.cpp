#include "platform/vpnapi/PredefinedEnvironment.h"

QList<PredefinedEnvironment> allPredefinedEnvironments()
{
    return {PredefinedEnvironment::production, PredefinedEnvironment::eu, PredefinedEnvironment::in,
            PredefinedEnvironment::au, PredefinedEnvironment::ca, PredefinedEnvironment::staging,
            PredefinedEnvironment::integration};
}

QString predefinedEnvironmentRawValue(PredefinedEnvironment env)
{
    switch (env) {
    case PredefinedEnvironment::production: return QStringLiteral("prod");
    case PredefinedEnvironment::eu: return QStringLiteral("eu");
    case PredefinedEnvironment::in: return QStringLiteral("in");
    case PredefinedEnvironment::au: return QStringLiteral("au");
    case PredefinedEnvironment::ca: return QStringLiteral("ca");
    case PredefinedEnvironment::staging: return QStringLiteral("staging");
    case PredefinedEnvironment::integration: return QStringLiteral("integration");
    }
    return QString();
}

std::optional<PredefinedEnvironment> predefinedEnvironmentFromRawValue(const QString &raw)
{
    for (PredefinedEnvironment env : allPredefinedEnvironments()) {
        if (predefinedEnvironmentRawValue(env).compare(raw, Qt::CaseInsensitive) == 0)
            return env;
    }
    return std::nullopt;
}

bool isProductionEnvironment(PredefinedEnvironment env)
{
    return env != PredefinedEnvironment::staging && env != PredefinedEnvironment::integration;
}
