/*
 * Starts xdg-open detached with the percent-encoded URL, without awaiting its outcome.
 */
#include "platform/utilities/DesktopOpener.h"

#include <QProcess>

namespace oqutilities {

bool openWithDesktopOpener(const QUrl &url)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace oqutilities
