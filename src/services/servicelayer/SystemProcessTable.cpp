#include "services/servicelayer/ProcessTableSource.h"

QList<oqutilities::ProcessInfo> SystemProcessTable::processes() const
{
    return oqutilities::ProcessesHelper::system().processes();
}

std::optional<QDateTime> SystemProcessTable::startTime(qint32 pid) const
{
    return oqutilities::ProcessesHelper::system().processStartTime(pid);
}
