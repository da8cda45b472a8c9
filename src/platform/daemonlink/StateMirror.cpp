#include "platform/daemonlink/StateMirror.h"

namespace daemonlink {

void StateMirror::replace(const QJsonObject &state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
    m_decoded.clear();
    ++m_generation;
}

void StateMirror::merge(const QJsonObject &changes)
{
    std::lock_guard lock(m_mutex);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        m_state.insert(it.key(), it.value());
        m_decoded.erase(it.key());
    }
    ++m_generation;
}

void StateMirror::set(const QString &key, const QJsonValue &value, std::shared_ptr<void> decoded)
{
    std::lock_guard lock(m_mutex);
    m_state.insert(key, value);
    if (decoded)
        m_decoded[key] = std::move(decoded);
    else
        m_decoded.erase(key);
    ++m_generation;
}

QJsonObject StateMirror::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

QJsonValue StateMirror::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_state.value(key);
}

bool StateMirror::boolValue(const QString &key, bool fallback) const
{
    return value(key).toBool(fallback);
}

qint64 StateMirror::intValue(const QString &key, qint64 fallback) const
{
    const QJsonValue json = value(key);
    return json.isDouble() ? json.toInteger(fallback) : fallback;
}

std::optional<bool> StateMirror::optionalBool(const QString &key) const
{
    const QJsonValue json = value(key);
    if (!json.isBool())
        return std::nullopt;
    return json.toBool();
}

std::optional<QString> StateMirror::optionalString(const QString &key) const
{
    const QJsonValue json = value(key);
    if (!json.isString())
        return std::nullopt;
    return json.toString();
}

quint64 StateMirror::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

} // namespace daemonlink
