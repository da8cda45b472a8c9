#pragma once

#include <QString>

#include <cmath>

namespace updatelog {

// Seconds and other doubles as the logs show them: "300.0", "2.5".
inline QString number(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 15);
}

inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace updatelog
