#pragma once

#include "platform/logging/Logger.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace logweave {

// Named loggers, made on first request and kept for the life of the process.
class LoggerRegistry
{
public:
    static LoggerRegistry &shared();

    Logger &logger(const QString &name);
    Logger &logger(const std::string &name);
    bool contains(const QString &name) const;

private:
    LoggerRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Logger>> m_loggers;
};

} // namespace logweave
