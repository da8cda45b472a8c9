/*
 * Judges a package link by scheme and host: listed schemes pass with any host, while http that is
 * not listed passes only for localhost or a loopback address, and only when that is switched on.
 */
#include "services/updateservice/UpdateLinkPolicy.h"

#include <QHostAddress>

bool UpdateLinkPolicy::allows(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // File links are settled before the host check because they normally have no host.
    if (scheme == QLatin1String("file"))
        return allowLocalFiles && url.isLocalFile() && !url.toLocalFile().isEmpty();
    if (url.host().isEmpty())
        return false;
    if (allowedSchemes.contains(scheme, Qt::CaseInsensitive))
        return true;
    if (scheme == QLatin1String("http") && allowHttpOnLoopback) {
        const QString host = url.host();
        return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
               QHostAddress(host).isLoopback();
    }
    return false;
}
