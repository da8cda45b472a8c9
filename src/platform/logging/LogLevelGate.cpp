/*
 * Holds the severity floor for the whole process in an atomic, so one thread can change it while
 * others log, without a lock.
 */
#include "platform/logging/LogLevelGate.h"

namespace logweave {

bool LogLevelGate::setMinimumSeverity(const std::optional<QString> &levelName)
{
    if (!levelName) {
        m_minimum = Severity::Trace;
        return true;
    }
    Severity severity = Severity::Trace;
    if (!severityFromName(*levelName, &severity))
        return false;
    m_minimum = severity;
    return true;
}

void LogLevelGate::setMinimumSeverity(Severity severity)
{
    m_minimum = severity;
}

LogLevelGate &logLevelGate()
{
    static LogLevelGate gate;
    return gate;
}

} // namespace logweave
