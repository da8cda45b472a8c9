#pragma once

#include "platform/vpnapi/JsonFields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>

// One field table per link type drives both directions. A table is a generic callable
// `[](auto &f, auto &value) { f(u"name", value.name); ... }` that names each JSON field once;
// JsonWriter and JsonReader give it its meaning. Fields outside the rules below stay explicit
// in the type's toJson/fromJson.
//
// Writing: an optional is left out when empty (an optional list is an array when present); a date is written
// when valid; an enumeration as its integer; a list as an array; a nested type as its toJson(); anything else
// as is. Reading (into a default-constructed value): a missing or mistyped field keeps the member's default;
// an optional reads as absent; a list skips wrong-shaped entries; a nested type is read with its fromJson()
// from the field's object (an empty one when missing).
namespace jsonfields {

template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;

template <typename T> inline constexpr bool isList = false;
template <typename T> inline constexpr bool isList<QList<T>> = true;

class JsonWriter
{
public:
    template <typename M> void operator()(QStringView key, const M &member)
    {
        if constexpr (isOptional<M>) {
            if constexpr (isList<typename M::value_type>) {
                if (member)
                    object.insert(key, arrayOf(*member));
            } else {
                putOpt(object, key, member);
            }
        } else if constexpr (std::is_same_v<M, QDateTime>) {
            if (member.isValid())
                object.insert(key, dateValue(member));
        } else if constexpr (std::is_same_v<M, quint32>)
            object.insert(key, qint64(member));
        else if constexpr (std::is_enum_v<M>)
            object.insert(key, enumValue(member));
        else if constexpr (isList<M>)
            object.insert(key, arrayOf(member));
        else if constexpr (requires { member.toJson(); })
            object.insert(key, member.toJson());
        else
            object.insert(key, QJsonValue(member));
    }

    QJsonObject object;
};

class JsonReader
{
public:
    explicit JsonReader(const QJsonObject &json) : m_json(json) {}

    template <typename M> void operator()(QStringView key, M &member) const
    {
        if constexpr (isOptional<M>)
            member = readOptional<typename M::value_type>(key);
        else if constexpr (std::is_same_v<M, QString>)
            member = readString(m_json, key, member);
        else if constexpr (std::is_same_v<M, bool>)
            member = readBool(m_json, key, member);
        else if constexpr (std::is_same_v<M, int>)
            member = readInt(m_json, key, member);
        else if constexpr (std::is_same_v<M, qint64>)
            member = readInt64(m_json, key, member);
        else if constexpr (std::is_same_v<M, quint32>)
            member = readUInt32(m_json, key, member);
        else if constexpr (std::is_same_v<M, double>)
            member = readDouble(m_json, key, member);
        else if constexpr (std::is_same_v<M, QDateTime>)
            member = readOptDate(m_json, key).value_or(member);
        else if constexpr (std::is_enum_v<M>)
            member = readEnum(m_json, key, member);
        else if constexpr (isList<M>)
            member = readList<typename M::value_type>(m_json, key);
        else
            member = readObject<M>(m_json, key);
    }

private:
    template <typename T> std::optional<T> readOptional(QStringView key) const
    {
        if constexpr (std::is_same_v<T, QString>)
            return readOptString(m_json, key);
        else if constexpr (std::is_same_v<T, bool>)
            return readOptBool(m_json, key);
        else if constexpr (std::is_same_v<T, double>)
            return readOptDouble(m_json, key);
        else if constexpr (std::is_same_v<T, qint64>)
            return readOptInt64(m_json, key);
        else if constexpr (std::is_same_v<T, QDateTime>)
            return readOptDate(m_json, key);
        else if constexpr (isList<T>)
            return readOptList<typename T::value_type>(m_json, key);
        else
            return readOptObject<T>(m_json, key);
    }

    const QJsonObject &m_json;
};

// The JSON object of `value` as its field table writes it.
template <typename T, typename Table> QJsonObject writeFields(const T &value, Table table)
{
    JsonWriter writer;
    table(writer, value);
    return writer.object;
}

// A default-constructed T with the fields its table reads from `json`.
template <typename T, typename Table> T readFields(const QJsonObject &json, Table table)
{
    T value{};
    const JsonReader reader(json);
    table(reader, value);
    return value;
}

} // namespace jsonfields
