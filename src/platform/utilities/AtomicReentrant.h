#pragma once

#include <mutex>
#include <utility>

namespace oqutilities {

// A value behind a recursive mutex. modify() runs a test-and-change as one step; the lock is
// re-entrant, so the callback may read or set the same box.
template <typename T> class AtomicReentrant
{
public:
    AtomicReentrant() = default;
    explicit AtomicReentrant(T value) : m_value(std::move(value)) {}
    AtomicReentrant(const AtomicReentrant &) = delete;
    AtomicReentrant &operator=(const AtomicReentrant &) = delete;

    T value() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    // Calls fn with a reference to the value under the lock and returns what fn returns.
    template <typename Fn> decltype(auto) modify(Fn &&fn)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Fn>(fn)(m_value);
    }

private:
    mutable std::recursive_mutex m_mutex;
    T m_value{};
};

} // namespace oqutilities
