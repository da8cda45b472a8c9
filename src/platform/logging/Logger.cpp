#include "platform/logging/Logger.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <filesystem>

namespace logweave {

namespace {
const char *const kTagNames[] = {
    "User", "Agent", "Authentication", "XPC", "System", "API", "VPN", "SDP", "SDPv2", "DPC", "BI", "SWG",
    "Daemon", "Proxy", "HelperTool", "Update", "CLI", "Firewall", "AgentEvents", "daemonInstaller",
    "daemonUpdater", "ConfigManager", "ProactiveMonitor", "GUIState", "China"};

spdlog::level::level_enum toSpd(Severity s)
{
    switch (s) {
    case Severity::Trace: return spdlog::level::trace;
    case Severity::Debug: return spdlog::level::debug;
    case Severity::Info: return spdlog::level::info;
    case Severity::Warning: return spdlog::level::warn;
    case Severity::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
} // namespace

class LoggerBackend
{
public:
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<Severity> minimum{Severity::Trace};
};

QString tagName(Tag tag)
{
    return QString::fromLatin1(kTagNames[static_cast<int>(tag)]);
}

QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::Trace: return QStringLiteral("trace");
    case Severity::Debug: return QStringLiteral("debug");
    case Severity::Info: return QStringLiteral("info");
    case Severity::Warning: return QStringLiteral("warning");
    case Severity::Error: return QStringLiteral("error");
    }
    return {};
}

bool severityFromName(const QString &name, Severity *out)
{
    const QString n = name.trimmed().toLower();
    static const std::pair<const char *, Severity> table[] = {
        {"trace", Severity::Trace}, {"debug", Severity::Debug}, {"info", Severity::Info},
        {"warning", Severity::Warning}, {"warn", Severity::Warning}, {"error", Severity::Error}};
    for (const auto &[text, severity] : table) {
        if (n == QLatin1String(text)) {
            if (out)
                *out = severity;
            return true;
        }
    }
    return false;
}

Logger::Logger(std::string name) : m_name(std::move(name)), m_backend(std::make_unique<LoggerBackend>())
{
    m_backend->logger = std::make_shared<spdlog::logger>(m_name, std::make_shared<spdlog::sinks::stderr_sink_mt>());
    m_backend->logger->set_level(spdlog::level::trace);
    m_backend->logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%n] [%l] %v");
}

Logger::~Logger() = default;

void Logger::setMinimumSeverity(Severity severity)
{
    m_backend->minimum = severity;
}

Severity Logger::minimumSeverity() const
{
    return m_backend->minimum;
}

void Logger::log(Severity severity, const QString &message, Tags tags, std::source_location where)
{
    if (severity < m_backend->minimum)
        return;
    std::string tagText;
    for (Tag t : tags) {
        tagText += '[';
        tagText += kTagNames[static_cast<int>(t)];
        tagText += "] ";
    }
    const std::string file = std::filesystem::path(where.file_name()).filename().string();
    m_backend->logger->log(toSpd(severity), "{}:{} {} {}{}", file, where.line(), where.function_name(), tagText,
                           message.toStdString());
}

Logger &uiLogger()
{
    static Logger logger("ui");
    return logger;
}

Logger &cliLogger()
{
    static Logger logger("cli");
    return logger;
}

Logger &updaterLogger()
{
    static Logger logger("updater");
    return logger;
}

} // namespace logweave
