#pragma once

#include <QStringList>

#include <mutex>

// Calls recorded by the test delegates, from the link's thread.
class CallLog
{
public:
    void add(const QString &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};
