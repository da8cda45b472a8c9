/*
 * Pairs the four data-loading and session callbacks with their wire names for lookup either way,
 * and treats all four as required.
 */
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"

#include <QStringList>

namespace {

const QStringList &dataLoadingCallbacks()
{
    static const QStringList list{
        QStringLiteral("onApplicationDataLoaded"),
        QStringLiteral("onApplicationConfigLoaded"),
        QStringLiteral("onSessionTimeout"),
        QStringLiteral("onNetworkPermissionsRevoked"),
    };
    return list;
}

} // namespace

bool ZQDataLoadingDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 4;
}

QString ZQDataLoadingDelegate::callbackName(Callback callback)
{
    return dataLoadingCallbacks().value(static_cast<int>(callback));
}

std::optional<ZQDataLoadingDelegate::Callback> ZQDataLoadingDelegate::callbackFromName(const QString &name)
{
    const qsizetype index = dataLoadingCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    // The cast holds only because the list follows the enum's order: "onSessionTimeout" is found
    // at 2, which is Callback::onSessionTimeout.
    return static_cast<Callback>(index);
}
