#pragma once

#include <memory>
#include <mutex>

// One delegate slot of the link (loginDelegate, connectivityDelegate, ...).
// The slot holds its delegate weakly, as std::weak_ptr: whoever installs a delegate keeps it
// alive with a shared_ptr; once that owner lets go, the slot reads empty and the link drops
// the callbacks meant for it. Safe to set and read from any thread.
template <typename Delegate> class DelegateSlot
{
public:
    DelegateSlot() = default;
    DelegateSlot(const DelegateSlot &) = delete;
    DelegateSlot &operator=(const DelegateSlot &) = delete;

    void set(const std::weak_ptr<Delegate> &delegate)
    {
        std::lock_guard lock(m_mutex);
        m_delegate = delegate;
    }
    void clear() { set({}); }

    // The delegate, kept alive for the duration of one callback; null when none is installed
    // or it is gone.
    std::shared_ptr<Delegate> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_delegate.lock();
    }

    // True when the slot holds this very delegate.
    bool holds(const std::shared_ptr<Delegate> &delegate) const
    {
        std::lock_guard lock(m_mutex);
        return delegate && m_delegate.lock() == delegate;
    }

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<Delegate> m_delegate;
};
