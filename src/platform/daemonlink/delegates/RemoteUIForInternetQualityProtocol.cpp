/*
 * Converts the internet-quality callback between its enum value and its wire name, both ways
 * through one list whose positions serve as the enum's numbers.
 */
#include "platform/daemonlink/delegates/RemoteUIForInternetQualityProtocol.h"

#include <QStringList>

namespace {

const QStringList &internetQualityCallbacks()
{
    static const QStringList list{
        QStringLiteral("onUnstableNetworkDetected"),
    };
    return list;
}

} // namespace

bool RemoteUIForInternetQualityProtocol::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 1;
}

QString RemoteUIForInternetQualityProtocol::callbackName(Callback callback)
{
    return internetQualityCallbacks().value(static_cast<int>(callback));
}

std::optional<RemoteUIForInternetQualityProtocol::Callback>
RemoteUIForInternetQualityProtocol::callbackFromName(const QString &name)
{
    const qsizetype index = internetQualityCallbacks().indexOf(name);
    // indexOf() compares case-sensitively and gives -1 for a name not in the list, which becomes
    // nullopt here instead of a Callback of -1.
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
