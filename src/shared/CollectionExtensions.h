#pragma once

#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

// The element at index, or none when index is outside 0..count-1.
template <typename Container>
auto safeAt(const Container &container, qsizetype index) -> std::optional<typename Container::value_type>
{
    if (index < 0 || index >= qsizetype(std::size(container)))
        return std::nullopt;
    return *std::next(std::begin(container), index);
}

// Keeps the last n elements in order; fewer than n elements: unchanged; n <= 0 empties.
template <typename Container> void keepLast(Container &container, qsizetype n)
{
    const auto count = qsizetype(std::size(container));
    if (n < 0)
        n = 0;
    if (count > n)
        container.erase(std::begin(container), std::next(std::begin(container), count - n));
}

// Keeps, in order, the elements whose offsets are not in offsets.
template <typename Container> void removeAtOffsets(Container &container, const QSet<qsizetype> &offsets)
{
    if (offsets.isEmpty())
        return;
    Container kept;
    qsizetype offset = 0;
    for (auto it = std::begin(container); it != std::end(container); ++it, ++offset) {
        if (!offsets.contains(offset))
            kept.push_back(std::move(*it));
    }
    container = std::move(kept);
}
