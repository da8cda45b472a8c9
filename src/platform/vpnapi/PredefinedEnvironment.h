#pragma once

#include <QList>
#include <QString>

#include <optional>

// The environments the library knows by name. Order matters: lookups take the first match.
enum class PredefinedEnvironment : int {
    production = 0,
    eu = 1,
    in = 2,
    au = 3,
    ca = 4,
    staging = 5,
    integration = 6,
};

QList<PredefinedEnvironment> allPredefinedEnvironments();
// "prod", "eu", "in", "au", "ca", "staging", "integration".
QString predefinedEnvironmentRawValue(PredefinedEnvironment env);
// Case-insensitive; the first case whose raw value matches wins.
std::optional<PredefinedEnvironment> predefinedEnvironmentFromRawValue(const QString &raw);
// Production regions are the ones a sign-in from another region may switch to.
bool isProductionEnvironment(PredefinedEnvironment env);
