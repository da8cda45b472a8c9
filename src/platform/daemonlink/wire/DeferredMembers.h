#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <map>

namespace daemonlink::wire {

// Raw JSON text of state fields whose parsing is put off until somebody reads them.
using DeferredValues = std::map<QString, QByteArray>;

// In a set of deferred keys: every member whose value is an object or an array.
inline const QString kEveryMember = QStringLiteral("*");

// Cuts the object or array values of the named members of a frame's top-level "state" or
// "changes" object out of the payload (they become null there) and returns them as raw text in
// *deferred. Their structure is checked (brackets, strings), not their every token: the reader
// parses them later. A payload that cannot be scanned comes back unchanged and defers nothing,
// so the parser judges it as usual.
QByteArray deferMembers(const QByteArray &payload, const QSet<QString> &keys, DeferredValues *deferred);

} // namespace daemonlink::wire
