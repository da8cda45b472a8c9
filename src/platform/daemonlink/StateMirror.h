#pragma once

#include "platform/daemonlink/wire/DeferredMembers.h"
#include "platform/vpnapi/JsonTextFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace daemonlink {

// The client's copy of the daemon's state: a JSON object per field (docs/daemon-protocol.md §3).
// Thread-safe; no lock is held while the caller uses a value, so a delegate may read it from
// inside a callback. Record fields are decoded once and shared: every read returns the same
// object until the daemon reports the field again with another value (the application may mutate
// it locally). Fields that came as raw text (deferred) are parsed when first read, so what nobody
// reads is never parsed.
class StateMirror
{
public:
    void replace(const QJsonObject &state, const wire::DeferredValues &deferred = {});
    void merge(const QJsonObject &changes, const wire::DeferredValues &deferred = {});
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
    // Number of times a field was parsed from raw text or decoded into its record (tests).
    quint64 decodeCount(const QString &key) const;

    // The field decoded with T::fromJson(QJsonObject); one shared object per report.
    // nullWhenAbsent: null or absent gives nullptr, else T::fromJson({}) (the defaults).
    // prepare runs on a newly decoded object before anybody else can see it.
    template <class T>
    std::shared_ptr<T> object(const QString &key, bool nullWhenAbsent,
                              const std::function<void(T &)> &prepare = {}) const
    {
        std::lock_guard lock(m_mutex);
        const auto cached = m_decoded.find(key);
        if (cached != m_decoded.end())
            return std::static_pointer_cast<T>(cached->second);
        std::shared_ptr<T> decoded;
        // A field still in raw text is read straight into its record when the type can;
        // the text stays for whoever asks for the field's JSON.
        if constexpr (jsonfields::ReadsFromText<T>) {
            const auto raw = m_raw.find(key);
            if (raw != m_raw.end()) {
                if (auto read = jsonfields::readFromJsonText<T>(raw->second))
                    decoded = std::make_shared<T>(std::move(*read));
            }
        }
        if (!decoded) {
            const QJsonValue json = valueLocked(key);
            if (json.isObject() || !nullWhenAbsent)
                decoded = std::make_shared<T>(T::fromJson(json.toObject()));
        }
        if (decoded && prepare)
            prepare(*decoded);
        m_decoded[key] = decoded;
        ++m_decodeCounts[key];
        return decoded;
    }

private:
    QJsonValue valueLocked(const QString &key) const;
    // Takes a reported value; an unchanged one keeps its decoded object.
    void applyLocked(const QString &key, const QJsonValue &value);
    void applyRawLocked(const QString &key, const QByteArray &raw);

    mutable std::mutex m_mutex;
    mutable QJsonObject m_state;
    // Raw text of fields not parsed yet, and the last raw text of each deferred field.
    mutable std::map<QString, QByteArray> m_raw;
    std::map<QString, QByteArray> m_lastRaw;
    mutable std::map<QString, std::shared_ptr<void>> m_decoded;
    mutable std::map<QString, quint64> m_decodeCounts;
    quint64 m_generation = 0;
};

} // namespace daemonlink
