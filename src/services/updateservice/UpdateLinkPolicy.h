#pragma once

#include <QStringList>
#include <QUrl>

// Which package links may be fetched: https, and a local file the configuration points to.
// Plain http on the loopback interface is for tests and the stand-in daemon only.
struct UpdateLinkPolicy
{
    QStringList allowedSchemes{QStringLiteral("https")};
    bool allowLocalFiles = true;
    bool allowHttpOnLoopback = false;

    bool allows(const QUrl &url) const;
};
