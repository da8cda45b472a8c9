/*
 * Converts the two public-IP callbacks, loaded and loading error, to wire names and back through
 * one list indexed by enum value.
 */
#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"

#include <QStringList>

namespace {

const QStringList &publicIpInfoCallbacks()
{
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe, so callers need no lock.
    static const QStringList list{
        QStringLiteral("onPublicIpInfoLoaded"),
        QStringLiteral("onPublicIpInfoLoadingError"),
    };
    return list;
}

} // namespace

bool ZQPublicIpInfoServiceDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 2;
}

QString ZQPublicIpInfoServiceDelegate::callbackName(Callback callback)
{
    return publicIpInfoCallbacks().value(static_cast<int>(callback));
}

std::optional<ZQPublicIpInfoServiceDelegate::Callback>
ZQPublicIpInfoServiceDelegate::callbackFromName(const QString &name)
{
    const qsizetype index = publicIpInfoCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
