#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kestrovadsim {

// The daemon's mirrored state: every property a client mirrors, by name. Writes collect a
// change set that the daemon sends as one state frame before the next event.
class StateStore
{
public:
    void reset(const QJsonObject &state);
    const QJsonObject &all() const { return m_state; }
    QJsonValue value(const QString &key) const { return m_state.value(key); }

    // Records the change only when the value differs; an undefined value removes the property
    // (sent as null). Null is a value: absent optionals stay in the snapshot as null.
    void set(const QString &key, const QJsonValue &value);
    void merge(const QJsonObject &changes);

    bool hasPending() const { return !m_pending.isEmpty(); }
    // Grows with every change of the state (so an encoded snapshot can be reused until then).
    quint64 revision() const { return m_revision; }
    QJsonObject takePending();

private:
    QJsonObject m_state;
    QJsonObject m_pending;
    quint64 m_revision = 0;
};

} // namespace kestrovadsim
