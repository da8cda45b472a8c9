#include "platform/logging/Logger.h"

#include "platform/logging/LineBudget.h"
#include "platform/logging/LoggerRegistry.h"
#include "platform/logging/LogLevelGate.h"
#include "platform/logging/LogSink.h"

#include <spdlog/spdlog.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace logweave {

namespace {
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
    return spdlog::level::info;
}

std::string tagsUtf8(Tags tags)
{
    std::array<bool, kTagNames.size()> present{};
    for (Tag t : tags) {
        const auto index = std::size_t(t);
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

class LoggerBackend
{
public:
    struct Line
    {
        spdlog::source_loc where;
        spdlog::level::level_enum level = spdlog::level::info;
        std::string text;
    };

    std::shared_ptr<spdlog::logger> logger;
    std::atomic<Severity> minimum{Severity::Trace};

    // Decides whether `line` is written; copies counted in a second that is over go to *due.
    bool admit(const std::string &key, const Line &line, std::vector<Line> *due)
    {
        std::lock_guard lock(mutex);
        if (repeatsPerSecond <= 0)
            return true;
        const std::int64_t now = nowMs();
        if (now >= nextSweepMs) {
            // Lines of seconds that are over are forgotten, their counts written first.
            for (auto it = repeats.begin(); it != repeats.end();) {
                if (!it->second.window.isOver(now)) {
                    ++it;
                    continue;
                }
                if (it->second.window.counted() > 0)
                    due->push_back(summary(it->second));
                it = repeats.erase(it);
            }
            nextSweepMs = now + 1000;
        }
        auto [it, added] = repeats.try_emplace(key);
        Repeat &repeat = it->second;
        if (added)
            repeat.line = line;
        else if (repeat.window.isOver(now) && repeat.window.counted() > 0)
            due->push_back(summary(repeat));
        return repeat.window.take(now, repeatsPerSecond);
    }

    // Another clock: what was counted on the old one is forgotten.
    void setClock(std::function<std::int64_t()> nowMs)
    {
        std::lock_guard lock(mutex);
        clock = std::move(nowMs);
        repeats.clear();
        nextSweepMs = 0;
    }

    std::mutex mutex;
    int repeatsPerSecond = Logger::kRepeatsPerSecond;

private:
    struct Repeat
    {
        LineWindow window;
        Line line;
    };

    std::int64_t nowMs() const
    {
        if (clock)
            return clock();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static Line summary(Repeat &repeat)
    {
        Line line = repeat.line;
        line.text += " [repeated " + std::to_string(repeat.window.takeCounted()) +
                     " more times within a second, not logged]";
        return line;
    }

    std::function<std::int64_t()> clock;
    std::unordered_map<std::string, Repeat> repeats;
    std::int64_t nextSweepMs = 0;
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
    m_backend->logger->set_level(spdlog::level::trace);
    m_backend->logger->flush_on(spdlog::level::warn);
}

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

void Logger::setRepeatsPerSecond(int perSecond)
{
    std::lock_guard lock(m_backend->mutex);
    m_backend->repeatsPerSecond = perSecond;
}

void Logger::setClock(std::function<std::int64_t()> nowMs)
{
    m_backend->setClock(std::move(nowMs));
}

Severity Logger::minimumSeverity() const
{
    return m_backend->minimum;
}

bool Logger::isEnabled(Severity severity) const
{
    return severity >= m_backend->minimum.load() && logLevelGate().allows(severity);
}

void Logger::log(Severity severity, const QString &message, Tags tags, std::source_location where)
{
    if (!isEnabled(severity))
        return;
    try {
        LoggerBackend::Line line{
            spdlog::source_loc{where.file_name(), int(where.line()), where.function_name()}, toSpd(severity),
            tagsUtf8(tags)};
        line.text += cutForLog(message, kLoggedMessageLimit).toStdString();
        std::string key = std::to_string(where.line()) + ':' + where.file_name() + '\n' + line.text;
        std::vector<LoggerBackend::Line> due;
        const bool write = m_backend->admit(key, line, &due);
        for (const LoggerBackend::Line &counted : due)
            m_backend->logger->log(counted.where, counted.level, spdlog::string_view_t(counted.text));
        if (write)
            m_backend->logger->log(line.where, line.level, spdlog::string_view_t(line.text));
    } catch (...) {
        // Logging never fails the caller.
    }
}

Logger &uiLogger()
{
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
