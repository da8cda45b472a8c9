#pragma once

#include "platform/logging/Logger.h"

#include <QString>

#include <atomic>
#include <optional>

namespace logweave {

// The process-wide minimum severity, applied to every logger on top of its own.
class LogLevelGate
{
public:
    // A level name ("trace", "debug", "info", "warning"/"warn", "error"; any case) sets the
    // minimum; no value lets everything through. An unknown name changes nothing and gives false.
    bool setMinimumSeverity(const std::optional<QString> &levelName);
    void setMinimumSeverity(Severity severity);
    Severity minimumSeverity() const { return m_minimum.load(); }
    bool allows(Severity severity) const { return severity >= m_minimum.load(); }

private:
    std::atomic<Severity> m_minimum{Severity::Trace};
};

LogLevelGate &logLevelGate();

} // namespace logweave
