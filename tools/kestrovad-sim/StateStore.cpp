/*
 * Keeps the current state beside the changes not yet sent; repeated writes to one key leave only
 * its latest value pending.
 */
#include "StateStore.h"

namespace kestrovadsim {

void StateStore::reset(const QJsonObject &state)
{
    // Starts over without a pending change set, yet moves the revision on so that a snapshot
    // encoded earlier counts as outdated.
    m_state = state;
    m_pending = {};
    ++m_revision;
}

void StateStore::set(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined()) {
        if (!m_state.contains(key))
            return;
        m_state.remove(key);
        m_pending.insert(key, QJsonValue::Null);
        ++m_revision;
        return;
    }
    if (m_state.value(key) == value)
        return;
    m_state.insert(key, value);
    m_pending.insert(key, value);
    ++m_revision;
}

void StateStore::merge(const QJsonObject &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        set(it.key(), it.value());
}

QJsonObject StateStore::takePending()
{
    QJsonObject out;
    out.swap(m_pending);
    return out;
}

} // namespace kestrovadsim
