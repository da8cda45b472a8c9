/*
 * Keeps one process-wide logger behind a mutex. configureGUIServiceLogging must run before the
 * first guiServiceLog call, which otherwise ends the process.
 */
#include "services/guiservices/GUIServiceLogging.h"

#include <QtGlobal>

#include <mutex>

namespace panekit {

namespace {
std::mutex &loggerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Logger> &configuredLogger()
{
    static std::shared_ptr<Logger> logger;
    return logger;
}
} // namespace

void Logger::debug(const Message &, std::source_location) {}
void Logger::error(const Message &, std::source_location) {}
void Logger::info(const Message &, std::source_location) {}

void configureGUIServiceLogging(std::shared_ptr<Logger> logger)
{
    std::lock_guard lock(loggerMutex());
    // A null logger is ignored and does not use up the first configuration.
    if (!configuredLogger() && logger)
        configuredLogger() = std::move(logger);
}

Logger &guiServiceLog()
{
    std::lock_guard lock(loggerMutex());
    if (!configuredLogger())
        qFatal("configureGUIServiceLogging(_:) must be called before guiServiceLog is used");
    // The reference outlives the lock because the stored pointer is not replaced once it is set.
    return *configuredLogger();
}

} // namespace panekit
