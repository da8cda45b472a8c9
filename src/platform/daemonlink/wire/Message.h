#pragma once

#include <QJsonObject>
#include <QString>

namespace daemonlink::wire {

enum class MessageKind { Hello, Snapshot, Request, Reply, State, Event, Unknown };

// One decoded message of the protocol (see docs/daemon-protocol.md). Only the fields of its
// kind are filled.
struct Message
{
    MessageKind kind = MessageKind::Unknown;
    QString kindName;

    // hello
    int agentType = 0;
    bool isReconnect = false;
    int protocol = 0;
    // Whether the client wants the per-second onConnectionTimeUpdated event (absent: yes).
    bool connectionTimeUpdates = true;

    // request, reply
    qint64 id = 0;
    QString method;
    QJsonObject params; // request and event parameters

    // reply
    bool ok = false;
    QJsonObject result;
    int errorCode = 0;
    QString errorMessage;

    // snapshot ("state") and state change ("changes")
    QJsonObject state;

    // event
    QString delegate;
    QString callback;
};

// Checks the envelope's shape. A kind that is not known parses as MessageKind::Unknown
// (the receiver decides what to do); a known kind with missing or wrongly typed fields fails
// with *error set. For a malformed request, *id gets the request's id when it could be read.
bool parseMessage(const QJsonObject &object, Message *message, QString *error);

// connectionTimeUpdates is written only when false, so the usual hello stays as it was.
QJsonObject makeHello(int agentType, bool isReconnect, int protocol, bool connectionTimeUpdates = true);
QJsonObject makeSnapshot(const QJsonObject &state);
QJsonObject makeRequest(qint64 id, const QString &method, const QJsonObject &params = {});
QJsonObject makeReply(qint64 id, const QJsonObject &result = {});
QJsonObject makeErrorReply(qint64 id, int code, const QString &message);
QJsonObject makeStateChange(const QJsonObject &changes);
QJsonObject makeEvent(const QString &delegate, const QString &callback, const QJsonObject &params = {});

} // namespace daemonlink::wire
