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
// *deferred. Member names are read with their escapes decoded. A value is cut only when it is
// valid JSON that the document parser reads the same way, so the state read later is the one a
// full parse gives. A payload that cannot be scanned, or that names a member twice, comes back
// unchanged and defers nothing, so the parser judges it as usual.
QByteArray deferMembers(const QByteArray &payload, const QSet<QString> &keys, DeferredValues *deferred);

} // namespace daemonlink::wire
