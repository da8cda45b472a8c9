/*
 * Maps the log-level callback to its name and back; the name's position in one shared list is the
 * number both directions use.
 */
#include "platform/daemonlink/delegates/RemoteUIForLoggingProtocol.h"

#include <QStringList>

namespace {

const QStringList &loggingCallbacks()
{
    static const QStringList list{
        QStringLiteral("onLogLevelChanged"),
    };
    return list;
}

} // namespace

bool RemoteUIForLoggingProtocol::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 1;
}

QString RemoteUIForLoggingProtocol::callbackName(Callback callback)
{
    // value() gives an empty string for an index outside the list, where at() would require a
    // valid index.
    return loggingCallbacks().value(static_cast<int>(callback));
}

std::optional<RemoteUIForLoggingProtocol::Callback>
RemoteUIForLoggingProtocol::callbackFromName(const QString &name)
{
    const qsizetype index = loggingCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
