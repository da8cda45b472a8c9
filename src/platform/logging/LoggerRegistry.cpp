/*
 * Hands out one logger per name from a process-wide map; both lookups end in the std::string
 * overload, which finds or creates the entry under the mutex.
 */
#include "platform/logging/LoggerRegistry.h"

namespace logweave {

LoggerRegistry &LoggerRegistry::shared()
{
    // Never destroyed, so logging keeps working during static destruction.
    static auto *registry = new LoggerRegistry;
    return *registry;
}

Logger &LoggerRegistry::logger(const QString &name)
{
    return logger(name.toStdString());
}

Logger &LoggerRegistry::logger(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    // For a new name operator[] inserts a null pointer, which marks first use.
    auto &slot = m_loggers[name];
    if (!slot)
        slot = std::make_unique<Logger>(name);
    return *slot;
}

bool LoggerRegistry::contains(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_loggers.count(name.toStdString()) != 0;
}

} // namespace logweave
