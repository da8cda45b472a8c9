/*
 * Turns the JSON objects of the daemon link into Message values and builds the objects to send.
 * parseMessage reads the kind field first, then checks that kind's fields through small readers
 * that return false on a bad value; the first failure ends the parse with a text in *error. Fields
 * gather in a local Message that is copied out at the end, except that malformed requests are
 * copied out early. The make functions check nothing, so callers must pass values that
 * parseMessage accepts.
 */
#include "platform/daemonlink/wire/Message.h"

#include "platform/daemonlink/wire/Protocol.h"

#include <QJsonValue>

#include <cmath>

namespace daemonlink::wire {

namespace {

// JSON numbers are doubles; an id or enum position must be a whole number in range.
bool readInteger(const QJsonObject &object, QLatin1String key, qint64 *out)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Above 2^53 a double can no longer hold each whole number, and the bound also keeps the cast
    // to qint64 in range. So 7.0 gives 7, while 7.5 and 1e300 are refused with *out left as it
    // was.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        return false;
    *out = static_cast<qint64>(number);
    return true;
}

bool readObject(const QJsonObject &object, QLatin1String key, QJsonObject *out, bool optional)
{
    const QJsonValue value = object.value(key);
    // Null counts as absent: *out becomes empty and the result is whatever the caller passed as
    // optional. A value of another type, such as an array, fails even for an optional key.
    if (value.isUndefined() || value.isNull()) {
        *out = {};
        return optional;
    }
    if (!value.isObject())
        return false;
    *out = value.toObject();
    return true;
}

bool readString(const QJsonObject &object, QLatin1String key, QString *out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    *out = value.toString();
    // An empty string is refused like a missing one, though *out has been written by then.
    return !out->isEmpty();
}

// Returns false in each case, so a caller can set the text and leave in one statement; error may
// be null.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool parseMessage(const QJsonObject &object, Message *message, QString *error)
{
    Message parsed;
    const QJsonValue kind = object.value(QLatin1String("kind"));
    if (!kind.isString())
        return failWith(error, QStringLiteral("message has no kind"));
    parsed.kindName = kind.toString();

    if (parsed.kindName == QLatin1String(kKindHello)) {
        parsed.kind = MessageKind::Hello;
        qint64 agentType = 0;
        qint64 protocol = 0;
        if (!readInteger(object, QLatin1String("agentType"), &agentType) || agentType < 0)
            return failWith(error, QStringLiteral("hello without agentType"));
        // Any whole number passes here; the version is not compared with kProtocolVersion.
        if (!readInteger(object, QLatin1String("protocol"), &protocol))
            return failWith(error, QStringLiteral("hello without protocol"));
        const QJsonValue reconnect = object.value(QLatin1String("isReconnect"));
        // Absent is allowed and reads as false below, but an explicit null is neither undefined
        // nor a bool and fails, unlike the null that readObject accepts.
        if (!reconnect.isUndefined() && !reconnect.isBool())
            return failWith(error, QStringLiteral("hello with a non-boolean isReconnect"));
        parsed.agentType = static_cast<int>(agentType);
        parsed.protocol = static_cast<int>(protocol);
        parsed.isReconnect = reconnect.toBool(false);
        const QJsonValue timeUpdates = object.value(QLatin1String("connectionTimeUpdates"));
        if (!timeUpdates.isUndefined() && !timeUpdates.isBool())
            return failWith(error, QStringLiteral("hello with a non-boolean connectionTimeUpdates"));
        // The default is true because makeHello leaves the key out when the client wants the
        // updates.
        parsed.connectionTimeUpdates = timeUpdates.toBool(true);
    } else if (parsed.kindName == QLatin1String(kKindSnapshot)) {
        parsed.kind = MessageKind::Snapshot;
        if (!readObject(object, QLatin1String("state"), &parsed.state, false))
            return failWith(error, QStringLiteral("snapshot without state object"));
    } else if (parsed.kindName == QLatin1String(kKindRequest)) {
        parsed.kind = MessageKind::Request;
        if (!readInteger(object, QLatin1String("id"), &parsed.id) || parsed.id <= 0) {
            // readInteger may already have stored a zero or negative id, say -3. Resetting it lets
            // 0 mean that no usable id was read, and copying the message out still shows the
            // caller that it was a request.
            parsed.id = 0;
            *message = parsed;
            return failWith(error, QStringLiteral("request without a positive integer id"));
        }
        // By now the id is valid, so the partial message carries it out and an error reply can
        // name the request it answers.
        if (!readString(object, QLatin1String("method"), &parsed.method)) {
            *message = parsed;
            return failWith(error, QStringLiteral("request without method"));
        }
        if (!readObject(object, QLatin1String("params"), &parsed.params, true)) {
            *message = parsed;
            return failWith(error, QStringLiteral("request params is not an object"));
        }
    } else if (parsed.kindName == QLatin1String(kKindReply)) {
        parsed.kind = MessageKind::Reply;
        if (!readInteger(object, QLatin1String("id"), &parsed.id))
            return failWith(error, QStringLiteral("reply without integer id"));
        const QJsonValue ok = object.value(QLatin1String("ok"));
        if (!ok.isBool())
            return failWith(error, QStringLiteral("reply without ok flag"));
        parsed.ok = ok.toBool();
        // The flag picks the key that is read: true allows result to be missing, false requires an
        // error object with a whole-number code.
        if (parsed.ok) {
            if (!readObject(object, QLatin1String("result"), &parsed.result, true))
                return failWith(error, QStringLiteral("reply result is not an object"));
        } else {
            QJsonObject failure;
            qint64 code = 0;
            if (!readObject(object, QLatin1String("error"), &failure, false) ||
                !readInteger(failure, QLatin1String("code"), &code))
                return failWith(error, QStringLiteral("error reply without error code"));
            parsed.errorCode = static_cast<int>(code);
            // The text is optional: a missing or non-string message becomes an empty string.
            parsed.errorMessage = failure.value(QLatin1String("message")).toString();
        }
    } else if (parsed.kindName == QLatin1String(kKindState)) {
        parsed.kind = MessageKind::State;
        // Changes share the state field with snapshots, so kind must be looked at to tell the two
        // apart.
        if (!readObject(object, QLatin1String("changes"), &parsed.state, false))
            return failWith(error, QStringLiteral("state without changes object"));
    } else if (parsed.kindName == QLatin1String(kKindEvent)) {
        parsed.kind = MessageKind::Event;
        if (!readString(object, QLatin1String("delegate"), &parsed.delegate) ||
            !readString(object, QLatin1String("callback"), &parsed.callback))
            return failWith(error, QStringLiteral("event without delegate or callback"));
        if (!readObject(object, QLatin1String("params"), &parsed.params, true))
            return failWith(error, QStringLiteral("event params is not an object"));
    } else {
        // Succeeds with only kind and kindName set, so the receiver can still name what it got.
        parsed.kind = MessageKind::Unknown;
    }
    *message = parsed;
    return true;
}

QJsonObject makeHello(int agentType, bool isReconnect, int protocol, bool connectionTimeUpdates)
{
    QJsonObject hello{
        {QStringLiteral("kind"), QLatin1String(kKindHello)},
        {QStringLiteral("agentType"), agentType},
        {QStringLiteral("isReconnect"), isReconnect},
        {QStringLiteral("protocol"), protocol},
    };
    if (!connectionTimeUpdates)
        hello.insert(QStringLiteral("connectionTimeUpdates"), false);
    return hello;
}

QJsonObject makeSnapshot(const QJsonObject &state)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindSnapshot)},
        {QStringLiteral("state"), state},
    };
}

// The id must lie from 1 to 2^53 and the method must not be empty, or parseMessage refuses the
// request.
QJsonObject makeRequest(qint64 id, const QString &method, const QJsonObject &params)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindRequest)},
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), method},
        {QStringLiteral("params"), params},
    };
}

QJsonObject makeReply(qint64 id, const QJsonObject &result)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindReply)},
        {QStringLiteral("id"), id},
        {QStringLiteral("ok"), true},
        {QStringLiteral("result"), result},
    };
}

QJsonObject makeErrorReply(qint64 id, int code, const QString &message)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindReply)},
        {QStringLiteral("id"), id},
        {QStringLiteral("ok"), false},
        {QStringLiteral("error"),
         QJsonObject{
             {QStringLiteral("code"), code},
             {QStringLiteral("message"), message},
         }},
    };
}

QJsonObject makeStateChange(const QJsonObject &changes)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindState)},
        {QStringLiteral("changes"), changes},
    };
}

// Both names must be non-empty to get through parseMessage; empty params are still written as an
// object.
QJsonObject makeEvent(const QString &delegate, const QString &callback, const QJsonObject &params)
{
    return QJsonObject{
        {QStringLiteral("kind"), QLatin1String(kKindEvent)},
        {QStringLiteral("delegate"), delegate},
        {QStringLiteral("callback"), callback},
        {QStringLiteral("params"), params},
    };
}

} // namespace daemonlink::wire
