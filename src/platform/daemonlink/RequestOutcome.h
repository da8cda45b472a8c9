#pragma once

#include "platform/daemonlink/wire/Protocol.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace daemonlink {

// How a request ended: the daemon's answer, its error reply, or a local failure
// (wire::ConnectionLost, wire::TimedOut, wire::NotConnected).
struct RequestOutcome
{
    bool ok = false;
    QJsonObject result;
    int errorCode = 0;
    QString errorMessage;

    bool answered() const { return ok || errorCode > 0; }

    static RequestOutcome success(const QJsonObject &result) { return {true, result, 0, {}}; }
    static RequestOutcome failure(int code, const QString &message) { return {false, {}, code, message}; }
};

using ReplyHandler = std::function<void(const RequestOutcome &)>;

} // namespace daemonlink
