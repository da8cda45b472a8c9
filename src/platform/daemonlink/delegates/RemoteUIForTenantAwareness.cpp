/*
 * Ties the single tenant-awareness callback to its wire name in both directions and marks it as
 * required.
 */
#include "platform/daemonlink/delegates/RemoteUIForTenantAwareness.h"

#include <QStringList>

namespace {

const QStringList &tenantAwarenessCallbacks()
{
    static const QStringList list{
        QStringLiteral("onTenantAwarenessStatusChanged"),
    };
    return list;
}

} // namespace

bool RemoteUIForTenantAwareness::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    // Both ends are checked because the enum is based on int and can hold a cast value such as -1
    // or 1, neither of which is a declared callback.
    return index >= 0 && index < 1;
}

QString RemoteUIForTenantAwareness::callbackName(Callback callback)
{
    return tenantAwarenessCallbacks().value(static_cast<int>(callback));
}

std::optional<RemoteUIForTenantAwareness::Callback>
RemoteUIForTenantAwareness::callbackFromName(const QString &name)
{
    const qsizetype index = tenantAwarenessCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
