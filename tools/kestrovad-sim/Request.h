#pragma once

#include "platform/daemonlink/wire/Protocol.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

namespace kestrovadsim {

class ClientConnection;

// One request as it arrived; the connection may be gone by the time it is answered.
struct Request
{
    QPointer<ClientConnection> client;
    qint64 id = 0;
    QString method;
    QJsonObject params;
};

namespace ErrorCode = daemonlink::wire;

} // namespace kestrovadsim
