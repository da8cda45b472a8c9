/*
 * Holds the last reported value of each field and parses large ones only when read. Deferred
 * fields arrive as raw JSON text, wait in m_raw and move to m_state on first read, while m_lastRaw
 * keeps the text to recognise a repeat. Objects decoded from a field are cached in m_decoded and
 * dropped when the field is replaced. One mutex guards it all; methods ending in Locked expect the
 * caller to hold it.
 */
#include "platform/daemonlink/StateMirror.h"

#include "platform/logging/Logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace daemonlink {

namespace {
// Fields whose decoded object survives a report of the same value (the location list, which is
// large and only ever re-read). Other records are replaced on every report, so that a report
// undoes local changes to them.
bool keptWhenUnchanged(const QString &key)
{
    return key == QLatin1String("networks");
}
} // namespace

void StateMirror::replace(const QJsonObject &state, const wire::DeferredValues &deferred)
{
    std::lock_guard lock(m_mutex);
    const QJsonObject oldState = m_state;
    auto oldRaw = std::move(m_raw);
    auto oldLastRaw = std::move(m_lastRaw);
    auto oldDecoded = std::move(m_decoded);
    m_state = state;
    m_raw.clear();
    m_lastRaw.clear();
    m_decoded.clear();

    // Carries a field over in whatever stage it had reached: decoded object, parsed value or still
    // unread text.
    const auto keep = [&](const QString &key) {
        const auto decoded = oldDecoded.find(key);
        if (decoded != oldDecoded.end())
            m_decoded[key] = decoded->second;
        if (oldState.contains(key))
            m_state.insert(key, oldState.value(key));
        const auto raw = oldRaw.find(key);
        if (raw != oldRaw.end())
            m_raw[key] = raw->second;
    };
    for (const auto &[key, raw] : deferred) {
        // A deferred field must not stay in m_state as well, or the value there would stand beside
        // text not yet parsed.
        m_state.remove(key);
        m_lastRaw[key] = raw;
        const auto last = oldLastRaw.find(key);
        if (keptWhenUnchanged(key) && last != oldLastRaw.end() && last->second == raw)
            keep(key);
        else
            m_raw[key] = raw;
    }
    // Plain values are compared only with plain ones; a field that last came as text counts as
    // changed, even if its content is equal.
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (!deferred.count(it.key()) && keptWhenUnchanged(it.key()) && !oldRaw.count(it.key()) &&
            !oldLastRaw.count(it.key()) && oldState.value(it.key()) == it.value())
            keep(it.key());
    }
    // Rises on every replace, merge and set, even when the values are the same; parsing on read
    // leaves it alone.
    ++m_generation;
}

void StateMirror::merge(const QJsonObject &changes, const wire::DeferredValues &deferred)
{
    std::lock_guard lock(m_mutex);
    // A key present in both arguments is taken from its raw text alone.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (!deferred.count(it.key()))
            applyLocked(it.key(), it.value());
    }
    for (const auto &[key, raw] : deferred)
        applyRawLocked(key, raw);
    ++m_generation;
}

void StateMirror::applyLocked(const QString &key, const QJsonValue &value)
{
    // Leftover text has to go before the new value is stored, since the next read would parse it
    // and overwrite that value.
    const bool wasRaw = m_raw.erase(key) > 0;
    const bool wasDeferred = m_lastRaw.erase(key) > 0;
    if (keptWhenUnchanged(key) && !wasRaw && !wasDeferred) {
        const auto current = m_state.constFind(key);
        if (current != m_state.constEnd() && current.value() == value)
            return;
    }
    m_state.insert(key, value);
    m_decoded.erase(key);
}

void StateMirror::applyRawLocked(const QString &key, const QByteArray &raw)
{
    // Compares bytes, not meaning: after networks came as [1], a second [1] changes nothing, but [
    // 1] is parsed and decoded afresh.
    const auto last = m_lastRaw.find(key);
    if (keptWhenUnchanged(key) && last != m_lastRaw.end() && last->second == raw)
        return; // the same text again: keep what was parsed and decoded of it
    m_lastRaw[key] = raw;
    m_raw[key] = raw;
    m_state.remove(key);
    m_decoded.erase(key);
}

QJsonValue StateMirror::valueLocked(const QString &key) const
{
    const auto raw = m_raw.find(key);
    if (raw != m_raw.end()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(raw->second, &error);
        // Only the pending text is dropped; m_lastRaw stays, so an identical networks report after
        // this parse is still recognised.
        m_raw.erase(raw);
        ++m_decodeCounts[key];
        if (error.error != QJsonParseError::NoError) {
            logweave::uiLogger().error(
                QStringLiteral("DaemonLink: state field \"%1\" is not valid JSON (%2); taken as null")
                    .arg(key, error.errorString()),
                {logweave::Tag::XPC});
            // Storing null means later reads neither parse nor log again; the same networks text
            // arriving once more keeps this null.
            m_state.insert(key, QJsonValue::Null);
        } else {
            m_state.insert(key,
                           document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
        }
    }
    return m_state.value(key);
}

void StateMirror::set(const QString &key, const QJsonValue &value, std::shared_ptr<void> decoded)
{
    std::lock_guard lock(m_mutex);
    // Without these two erasures a read could bring back the daemon's older text, and a later
    // report of that same text would be skipped as unchanged, leaving the local value in place.
    m_raw.erase(key);
    m_lastRaw.erase(key);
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
    // Ends because each valueLocked call removes the entry it parses, whether or not the text is
    // valid.
    while (!m_raw.empty()) {
        // A copy: parsing drops the raw entry the key lives in.
        const QString key = m_raw.begin()->first;
        valueLocked(key);
    }
    return m_state;
}

QJsonValue StateMirror::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return valueLocked(key);
}

bool StateMirror::boolValue(const QString &key, bool fallback) const
{
    return value(key).toBool(fallback);
}

qint64 StateMirror::intValue(const QString &key, qint64 fallback) const
{
    const QJsonValue json = value(key);
    // Numbers with a fraction also give the fallback: 3.0 yields 3, 1.5 does not yield 1.
    return json.isDouble() ? json.toInteger(fallback) : fallback;
}

std::optional<bool> StateMirror::optionalBool(const QString &key) const
{
    // An absent field, a null and a value of another type all come back as none.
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

quint64 StateMirror::decodeCount(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    // Counts parses of deferred text, failed ones included, and survives replace(); a field that
    // only came as a plain value stays at 0.
    const auto found = m_decodeCounts.find(key);
    return found == m_decodeCounts.end() ? 0 : found->second;
}

} // namespace daemonlink
