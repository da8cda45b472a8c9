#pragma once

#include <QString>

#include <optional>

// Text values by key; what the chosen-language storage needs of a store.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // Stores value under key; no value removes the entry.
    virtual void setValue(const std::optional<QString> &value, const QString &key) = 0;
    // The text under key; none when absent or not a text.
    virtual std::optional<QString> string(const QString &key) const = 0;
};
