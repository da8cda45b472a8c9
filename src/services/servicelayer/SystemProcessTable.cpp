/*
 * Answers each query by forwarding to the ProcessesHelper::system() object, keeping no results
 * between calls.
 */
#include "services/servicelayer/ProcessTableSource.h"

QList<oqutilities::ProcessInfo> SystemProcessTable::processes() const
{
    return oqutilities::ProcessesHelper::system().processes();
}

QList<oqutilities::ProcessInfo> SystemProcessTable::processExecutables() const
{
    // Replaces the base version, which would fetch the full processes() list.
    return oqutilities::ProcessesHelper::system().executables();
}

std::optional<oqutilities::ProcessInfo> SystemProcessTable::process(qint32 pid) const
{
    // Asks for one pid directly, where the base version searches the whole list.
    return oqutilities::ProcessesHelper::system().process(pid);
}

std::optional<QDateTime> SystemProcessTable::startTime(qint32 pid) const
{
    return oqutilities::ProcessesHelper::system().processStartTime(pid);
}
