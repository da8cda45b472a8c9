/*
 * Gives the signed-out states the readable names used in log lines, with "Unknown" for a value
 * outside the enumerators.
 */
#include "ui/quickaccess/signedout/QAUILoggedOutState.h"

QString qauiloggedout::description(QAUILoggedOutState state)
{
    switch (state) {
    case QAUILoggedOutState::clearInstall:
        return QStringLiteral("Clear install");
    case QAUILoggedOutState::error:
        return QStringLiteral("Error");
    case QAUILoggedOutState::tenantAwareness:
        return QStringLiteral("Tenant Awareness");
    }
    return QStringLiteral("Unknown");
}
