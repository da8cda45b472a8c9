#include "shared/GlobalConstants.h"

#include "BuildInfo.h"

QString GlobalConstants::appProductName()
{
    return QStringLiteral("Orvel Quade Vyse");
}

QString GlobalConstants::appVersion()
{
    return QString::fromLatin1(BuildInfo::version);
}

QString GlobalConstants::appBuildNumber()
{
    return QString::fromLatin1(BuildInfo::buildNumber);
}
