#pragma once

#include <QString>

#include <initializer_list>
#include <memory>
#include <source_location>
#include <string>

namespace logweave {

// Lowest first.
enum class Severity { Trace, Debug, Info, Warning, Error };

// Tags a line may carry, in their fixed order.
enum class Tag {
    User,
    Agent,
    Authentication,
    XPC,
    System,
    API,
    VPN,
    SDP,
    SDPv2,
    DPC,
    BI,
    SWG,
    Daemon,
    Proxy,
    HelperTool,
    Update,
    CLI,
    Firewall,
    AgentEvents,
    daemonInstaller,
    daemonUpdater,
    ConfigManager,
    ProactiveMonitor,
    GUIState,
    China
};
using Tags = std::initializer_list<Tag>;

QString tagName(Tag tag);
// The tags, each once, in their fixed order, as "[User] [VPN] " (empty for no tags).
QString tagsText(Tags tags);
QString severityName(Severity severity);
// "trace", "debug", "info", "warning" (or "warn"), "error", case-insensitive; false when unknown.
bool severityFromName(const QString &name, Severity *out);

class LoggerBackend;

// A named logger. Every line carries file, function and line of the call, then the tags in
// their fixed order, then the message. Thread-safe; logging never throws.
// A message keeps at most kLoggedMessageLimit characters (cut with a marker); the log file takes
// only a few copies of one line a second (LogSink).
// Program-wide loggers come from LoggerRegistry (or the accessors below).
class Logger
{
public:
    explicit Logger(std::string name);
    ~Logger();

    const std::string &name() const { return m_name; }

    void log(Severity severity, const QString &message, Tags tags = {},
             std::source_location where = std::source_location::current());

    void trace(const QString &message, Tags tags = {},
               std::source_location where = std::source_location::current())
    {
        log(Severity::Trace, message, tags, where);
    }
    void debug(const QString &message, Tags tags = {},
               std::source_location where = std::source_location::current())
    {
        log(Severity::Debug, message, tags, where);
    }
    void info(const QString &message, Tags tags = {},
              std::source_location where = std::source_location::current())
    {
        log(Severity::Info, message, tags, where);
    }
    void warning(const QString &message, Tags tags = {},
                 std::source_location where = std::source_location::current())
    {
        log(Severity::Warning, message, tags, where);
    }
    void error(const QString &message, Tags tags = {},
               std::source_location where = std::source_location::current())
    {
        log(Severity::Error, message, tags, where);
    }

    // Lines below the logger's minimum or below the global gate (LogLevelGate) are dropped.
    void setMinimumSeverity(Severity severity);
    // By level name (see severityFromName); an unknown name changes nothing and gives false.
    bool setMinimumSeverity(const QString &levelName);
    Severity minimumSeverity() const;
    bool isEnabled(Severity severity) const;

private:
    std::string m_name;
    std::unique_ptr<LoggerBackend> m_backend;
};

// The program-wide loggers (LoggerRegistry::shared().logger(name)).
Logger &uiLogger();      // "ui"
Logger &cliLogger();     // "cli"
Logger &updaterLogger(); // "updater"

} // namespace logweave
