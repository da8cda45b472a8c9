/*
 * Moves single values between a QJsonObject and C++ types. The scalar readers fetch by key, test
 * the JSON type and only then convert, falling back to the caller's default or to nullopt. Nested
 * types take part through their own static fromJson() and toJson(), which the list and object
 * helpers call for each element. Dates pass through dateValue and readOptDate, so both directions
 * agree on UTC text.
 */
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <limits>
#include <optional>
#include <type_traits>

// Tolerant readers and writers shared by every type that crosses the daemon link.
// A missing or mistyped field reads as the given default; optionals read as absent.
namespace jsonfields {

inline QString readString(const QJsonObject &o, QStringView key, const QString &def = {})
{
    // A missing key yields an Undefined value, which fails isString() just as null or a number
    // does, so one test covers both cases.
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : def;
}

inline std::optional<QString> readOptString(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    // Absent stays distinct from present but empty: "" gives an engaged optional holding an empty
    // text.
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

inline bool readBool(const QJsonObject &o, QStringView key, bool def = false)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : def;
}

inline std::optional<bool> readOptBool(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

inline double readDouble(const QJsonObject &o, QStringView key, double def = 0.0)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : def;
}

inline std::optional<double> readOptDouble(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

inline qint64 readInt64(const QJsonObject &o, QStringView key, qint64 def = 0)
{
    const QJsonValue v = o.value(key);
    // toInteger() also falls back to def for a number with a fraction, so 1.5 reads as def and is
    // not rounded.
    return v.isDouble() ? v.toInteger(def) : def;
}

inline int readInt(const QJsonObject &o, QStringView key, int def = 0)
{
    // Read as 64 bits first so that an oversized number is noticed and not cut down: 3000000000 is
    // above 2147483647 and gives def.
    const qint64 v = readInt64(o, key, def);
    return (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? def
                                                                                        : static_cast<int>(v);
}

inline std::optional<qint64> readOptInt64(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toInteger();
}

inline quint32 readUInt32(const QJsonObject &o, QStringView key, quint32 def = 0)
{
    // The -1 default is a marker: missing, mistyped and truly negative numbers all land in the v <
    // 0 branch and give def. 4294967295 is still accepted, 4294967296 is not.
    const qint64 v = readInt64(o, key, -1);
    return (v < 0 || v > qint64(std::numeric_limits<quint32>::max())) ? def : quint32(v);
}

// Enumerations travel as their integer positions; unknown positions are kept as they are.
template <typename E> E readEnum(const QJsonObject &o, QStringView key, E def)
{
    static_assert(std::is_enum_v<E>);
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return def;
    // A whole number that fits an int is cast unchecked, so a switch over E must cope with values
    // that have no enumerator. A fraction or a number beyond int gives def.
    return static_cast<E>(v.toInt(static_cast<int>(def)));
}

template <typename E> int enumValue(E e)
{
    return static_cast<int>(e);
}

// Dates travel as ISO-8601 UTC text with milliseconds.
inline QJsonValue dateValue(const QDateTime &d)
{
    // This is a JSON null, so a caller that inserts it stores the key with null; to leave the key
    // out, test isValid() first.
    if (!d.isValid())
        return QJsonValue();
    // Converting first makes the text end in "Z": 14:00 at +02:00 is written as 12:00:00.000Z.
    return d.toUTC().toString(Qt::ISODateWithMs);
}

inline std::optional<QDateTime> readOptDate(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    // Text with an offset is shifted, so 14:00+02:00 becomes 12:00 UTC; Qt takes text without an
    // offset as local time before this conversion.
    return d.toUTC();
}

inline QDateTime readDate(const QJsonObject &o, QStringView key)
{
    // Absence shows up as an invalid QDateTime, so callers check isValid().
    return readOptDate(o, key).value_or(QDateTime());
}

template <typename T> void putOpt(QJsonObject &o, QStringView key, const std::optional<T> &value)
{
    // An empty optional adds no key at all, which the readOpt functions read back as absent.
    if (!value)
        return;
    // The branch is picked at compile time; a type that is neither a date nor has toJson() must be
    // convertible to QJsonValue.
    if constexpr (std::is_same_v<T, QDateTime>)
        o.insert(key, dateValue(*value));
    else if constexpr (requires { value->toJson(); })
        o.insert(key, value->toJson());
    else
        o.insert(key, QJsonValue(*value));
}

template <typename T> QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray a;
    for (const T &item : items) {
        if constexpr (std::is_same_v<T, QString>)
            a.append(item);
        else
            a.append(item.toJson());
    }
    return a;
}

// Reads a list of objects (or texts); entries of the wrong shape are skipped.
template <typename T> QList<T> readList(const QJsonObject &o, QStringView key)
{
    QList<T> out;
    // toArray() gives an empty array for a missing or mistyped field, so the result is then an
    // empty list.
    const QJsonArray a = o.value(key).toArray();
    out.reserve(a.size());
    for (const auto &v : a) {
        if constexpr (std::is_same_v<T, QString>) {
            if (v.isString())
                out.append(v.toString());
        } else if (v.isObject()) {
            out.append(T::fromJson(v.toObject()));
        }
    }
    return out;
}

template <typename T> std::optional<QList<T>> readOptList(const QJsonObject &o, QStringView key)
{
    // Tested here because readList can't tell a missing list from an empty one: [] gives an
    // engaged, empty list.
    if (!o.value(key).isArray())
        return std::nullopt;
    return readList<T>(o, key);
}

template <typename T> std::optional<T> readOptObject(const QJsonObject &o, QStringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        return std::nullopt;
    return T::fromJson(v.toObject());
}

template <typename T> T readObject(const QJsonObject &o, QStringView key)
{
    // A missing or mistyped field hands fromJson() an empty object, so T must be able to build
    // itself from no fields.
    return T::fromJson(o.value(key).toObject());
}

// Text form of an optional value as logs print it: Optional("x") or nil.
inline QString optionalText(const std::optional<QString> &value)
{
    return value ? QStringLiteral("Optional(\"%1\")").arg(*value) : QStringLiteral("nil");
}

} // namespace jsonfields
