#pragma once

#include "platform/vpnapi/JsonFieldTable.h"
#include "platform/vpnapi/JsonTextReader.h"

#include <QByteArrayView>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

// Reads JSON text straight into a record through its field table, with the same outcome as
// T::fromJson(QJsonDocument::fromJson(text).object()) and without building the document: large
// location lists decode several times faster. A type opts in with
//     static bool readFromText(JsonTextReader &reader, T &value)
// (usually `return jsonfields::readTextFields(reader, value, table);`); its table may hold texts,
// booleans, ints, enumerations, lists and records that opt in too (anything else does not
// compile). A member named twice and anything the reader refuses make it answer false; the caller
// then takes the document road.
namespace jsonfields {

template <typename T>
concept ReadsFromText = requires(JsonTextReader &reader, T &value)
{
    {
        T::readFromText(reader, value)
        } -> std::same_as<bool>;
};

template <typename M> bool readTextMember(JsonTextReader &reader, M &member);

// A JSON list into `out`: entries of the wrong shape are skipped, as readList does.
template <typename T> bool readTextList(JsonTextReader &reader, QList<T> &out)
{
    out.clear();
    if (!reader.take('['))
        return false;
    if (reader.take(']'))
        return true;
    do {
        const char next = reader.peek();
        if constexpr (std::is_same_v<T, QString>) {
            if (next == '"') {
                QString text;
                if (!reader.readString(&text))
                    return false;
                out.append(std::move(text));
                continue;
            }
        } else {
            if (next == '{') {
                T item{};
                if (!T::readFromText(reader, item))
                    return false;
                out.append(std::move(item));
                continue;
            }
        }
        if (!reader.skipValue())
            return false;
    } while (reader.take(','));
    return reader.take(']');
}

// One member's value; a value of another JSON type leaves the member as it is, as the
// tolerant readers do (the caller starts from a default-constructed record).
template <typename M> bool readTextMember(JsonTextReader &reader, M &member)
{
    const char next = reader.peek();
    if constexpr (std::is_same_v<M, QString>) {
        if (next == '"')
            return reader.readString(&member);
    } else if constexpr (std::is_same_v<M, bool>) {
        if (next == 't' || next == 'f')
            return reader.readBool(&member);
    } else if constexpr (std::is_same_v<M, int> || std::is_enum_v<M>) {
        if (next == '-' || (next >= '0' && next <= '9')) {
            qint64 value = 0;
            if (!reader.readInteger(&value))
                return false;
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                member = static_cast<M>(value);
            return true;
        }
    } else if constexpr (isList<M>) {
        using Item = typename M::value_type;
        static_assert(std::is_same_v<Item, QString> || ReadsFromText<Item>, "no text reader for this list");
        if (next == '[')
            return readTextList(reader, member);
        member.clear();
    } else if constexpr (isOptional<M>) {
        using Value = typename M::value_type;
        if constexpr (isList<Value>) {
            if (next == '[') {
                member.emplace();
                return readTextList(reader, *member);
            }
        } else {
            static_assert(ReadsFromText<Value>, "no text reader for this optional member");
            if (next == '{') {
                member.emplace();
                return Value::readFromText(reader, *member);
            }
        }
        member.reset();
    } else {
        static_assert(ReadsFromText<M>, "no text reader for this member");
        if (next == '{')
            return M::readFromText(reader, member);
        member = M{};
    }
    return reader.skipValue();
}

// The members of the object at the cursor into `value` (default-constructed) through its table.
template <typename T, typename Table> bool readTextFields(JsonTextReader &reader, T &value, Table table)
{
    if (!reader.take('{'))
        return false;
    if (reader.take('}'))
        return true;
    std::uint64_t seen = 0;
    do {
        QByteArrayView ascii;
        QString decoded;
        if (!reader.readKey(&ascii, &decoded) || !reader.take(':'))
            return false;
        bool known = false;
        bool ok = true;
        int index = 0;
        auto field = [&](QStringView name, auto &member) {
            const int at = index++;
            if (known || !jsonKeyEquals(ascii, decoded, name))
                return;
            known = true;
            // A member named twice: the document keeps one of them, left to it.
            if (at >= 64 || (seen & (std::uint64_t(1) << at))) {
                ok = false;
                return;
            }
            seen |= std::uint64_t(1) << at;
            ok = readTextMember(reader, member);
        };
        table(field, value);
        if (!ok || (!known && !reader.skipValue()))
            return false;
    } while (reader.take(','));
    return reader.take('}');
}

// A whole text holding one object, read into a T; none when the document road must be taken.
template <ReadsFromText T> std::optional<T> readFromJsonText(QByteArrayView text)
{
    JsonTextReader reader(text);
    if (reader.peek() != '{')
        return std::nullopt;
    T value{};
    if (!T::readFromText(reader, value) || !reader.atEnd())
        return std::nullopt;
    return value;
}

} // namespace jsonfields
