#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace daemonlink {

// The client's copy of the daemon's state: a JSON object per field (docs/daemon-protocol.md §3).
// Thread-safe; no lock is held while the caller uses a value, so a delegate may read it from
// inside a callback. Record fields are decoded once and shared: every read returns the same
// object until the daemon reports the field again (the application may mutate it locally).
class StateMirror
{
public:
    void replace(const QJsonObject &state);
    void merge(const QJsonObject &changes);
    // A local write (e.g. the current network): the value and its decoded object.
    void set(const QString &key, const QJsonValue &value, std::shared_ptr<void> decoded = {});

    QJsonObject state() const;
    QJsonValue value(const QString &key) const;
    bool boolValue(const QString &key, bool fallback = false) const;
    qint64 intValue(const QString &key, qint64 fallback = 0) const;
    std::optional<bool> optionalBool(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    // Number of snapshots and changes applied so far.
    quint64 generation() const;

    // The field decoded with T::fromJson(QJsonObject); one shared object per report.
    // nullWhenAbsent: null or absent gives nullptr, else T::fromJson({}) (the defaults).
    template<class T>
    std::shared_ptr<T> object(const QString &key, bool nullWhenAbsent) const
    {
        std::lock_guard lock(m_mutex);
        const auto cached = m_decoded.find(key);
        if (cached != m_decoded.end())
            return std::static_pointer_cast<T>(cached->second);
        const QJsonValue json = m_state.value(key);
        std::shared_ptr<T> decoded;
        if (json.isObject() || !nullWhenAbsent)
            decoded = std::make_shared<T>(T::fromJson(json.toObject()));
        m_decoded[key] = decoded;
        return decoded;
    }

private:
    mutable std::mutex m_mutex;
    QJsonObject m_state;
    mutable std::map<QString, std::shared_ptr<void>> m_decoded;
    quint64 m_generation = 0;
};

} // namespace daemonlink
