/*
 * Passes log calls to spdlog after checking two severity floors, the logger's own and the
 * process-wide gate. log() puts the tags before the shortened message, adds the caller's source
 * position and hands the text to a spdlog logger that writes to the shared LogSink. Name tables
 * serve the tags and the level names. The accessors at the end ask the registry once and keep the
 * reference.
 */
#include "platform/logging/Logger.h"

#include "platform/logging/LineBudget.h"
#include "platform/logging/LoggerRegistry.h"
#include "platform/logging/LogLevelGate.h"
#include "platform/logging/LogSink.h"

#include <spdlog/spdlog.h>

#include <array>
#include <atomic>
#include <utility>

namespace logweave {

namespace {
// Indexed by the value of Tag, so the order must match the enum in Logger.h.
constexpr std::array kTagNames = {"User",
                                  "Agent",
                                  "Authentication",
                                  "XPC",
                                  "System",
                                  "API",
                                  "VPN",
                                  "SDP",
                                  "SDPv2",
                                  "DPC",
                                  "BI",
                                  "SWG",
                                  "Daemon",
                                  "Proxy",
                                  "HelperTool",
                                  "Update",
                                  "CLI",
                                  "Firewall",
                                  "AgentEvents",
                                  "daemonInstaller",
                                  "daemonUpdater",
                                  "ConfigManager",
                                  "ProactiveMonitor",
                                  "GUIState",
                                  "China"};
// Compares the count only: China must stay the last enumerator, and two swapped names go unnoticed
// here.
static_assert(kTagNames.size() == std::size_t(Tag::China) + 1);

spdlog::level::level_enum toSpd(Severity s)
{
    switch (s) {
    case Severity::Trace:
        return spdlog::level::trace;
    case Severity::Debug:
        return spdlog::level::debug;
    case Severity::Info:
        return spdlog::level::info;
    case Severity::Warning:
        return spdlog::level::warn;
    case Severity::Error:
        return spdlog::level::err;
    }
    // Reached only by a value outside the enum.
    return spdlog::level::info;
}

// Marks the given tags first, then walks the marks in enum order, so {VPN, User, VPN} gives
// "[User] [VPN] " with the trailing space that separates it from the message.
std::string tagsUtf8(Tags tags)
{
    std::array<bool, kTagNames.size()> present{};
    for (Tag t : tags) {
        const auto index = std::size_t(t);
        // A value outside the enum is skipped, since its index would lie past the array.
        if (index < present.size())
            present[index] = true;
    }
    std::string text;
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (!present[i])
            continue;
        text += '[';
        text += kTagNames[i];
        text += "] ";
    }
    return text;
}
} // namespace

// Keeps spdlog out of Logger.h, which only declares this type. The minimum is atomic so that it
// can change while other threads log.
class LoggerBackend
{
public:
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<Severity> minimum{Severity::Trace};
};

QString tagName(Tag tag)
{
    const auto index = std::size_t(tag);
    return index < kTagNames.size() ? QString::fromLatin1(kTagNames[index]) : QString();
}

QString tagsText(Tags tags)
{
    return QString::fromStdString(tagsUtf8(tags));
}

namespace {

// Level names; the first name of a level is the one it is shown with.
constexpr std::pair<const char *, Severity> kSeverityNames[] = {
    {"trace", Severity::Trace},     {"debug", Severity::Debug},  {"info", Severity::Info},
    {"warning", Severity::Warning}, {"warn", Severity::Warning}, {"error", Severity::Error}};

} // namespace

QString severityName(Severity severity)
{
    for (const auto &[text, level] : kSeverityNames) {
        if (level == severity)
            return QString::fromLatin1(text);
    }
    return {};
}

// Trims and lowercases first, so " WARN " gives Warning. A null out only tests the name; an
// unknown name leaves *out untouched.
bool severityFromName(const QString &name, Severity *out)
{
    const QString n = name.trimmed().toLower();
    for (const auto &[text, severity] : kSeverityNames) {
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
    m_backend->logger = std::make_shared<spdlog::logger>(m_name, LogSink::instance());
    // spdlog's own level check lets everything through, because isEnabled() does the filtering.
    m_backend->logger->set_level(spdlog::level::trace);
    // A line at warning or above flushes the sink as soon as it is written.
    m_backend->logger->flush_on(spdlog::level::warn);
}

// Defined here, where LoggerBackend is complete, because unique_ptr needs the full type to delete
// it.
Logger::~Logger() = default;

void Logger::setMinimumSeverity(Severity severity)
{
    m_backend->minimum = severity;
}

bool Logger::setMinimumSeverity(const QString &levelName)
{
    Severity severity = Severity::Trace;
    if (!severityFromName(levelName, &severity))
        return false;
    m_backend->minimum = severity;
    return true;
}

Severity Logger::minimumSeverity() const
{
    return m_backend->minimum;
}

bool Logger::isEnabled(Severity severity) const
{
    // Both floors must let the line through: with the logger at Debug and the gate at Warning, an
    // Info line is dropped.
    return severity >= m_backend->minimum.load() && logLevelGate().allows(severity);
}

void Logger::log(Severity severity, const QString &message, Tags tags, std::source_location where)
{
    // Checked first, so a dropped line costs no tag text and no conversion.
    if (!isEnabled(severity))
        return;
    try {
        std::string text = tagsUtf8(tags);
        // The limit counts QString's UTF-16 units before the conversion to UTF-8; the tags and the
        // cut marker come on top of it.
        text += cutForLog(message, kLoggedMessageLimit).toStdString();
        // Passed as a string view, the text is taken as finished, so braces in a message are not
        // read as format placeholders.
        m_backend->logger->log(
            spdlog::source_loc{where.file_name(), int(where.line()), where.function_name()}, toSpd(severity),
            spdlog::string_view_t(text));
    } catch (...) {
        // Logging never fails the caller.
    }
}

Logger &uiLogger()
{
    // The static reference saves the registry lookup on later calls and relies on the registry
    // keeping the logger alive.
    static Logger &logger = LoggerRegistry::shared().logger(std::string("ui"));
    return logger;
}

Logger &cliLogger()
{
    static Logger &logger = LoggerRegistry::shared().logger(std::string("cli"));
    return logger;
}

Logger &updaterLogger()
{
    static Logger &logger = LoggerRegistry::shared().logger(std::string("updater"));
    return logger;
}

} // namespace logweave
