#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <source_location>

namespace panekit {

// What the GUI-services module logs through; the host supplies a subclass. The base does nothing.
class Logger
{
public:
    using Message = std::function<QString()>;

    Logger() = default;
    virtual ~Logger() = default;

    virtual void debug(const Message &message, std::source_location where = std::source_location::current());
    virtual void error(const Message &message, std::source_location where = std::source_location::current());
    virtual void info(const Message &message, std::source_location where = std::source_location::current());
};

// The first configuration wins for the life of the process; later calls are ignored.
void configureGUIServiceLogging(std::shared_ptr<Logger> logger);
// The configured logger; stops the process when nothing was configured.
Logger &guiServiceLog();

} // namespace panekit
