#pragma once

#include "platform/utilities/ProcessesHelper.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The process table the conflicting-instance check reads.
class ProcessTableSource
{
public:
    virtual ~ProcessTableSource() = default;

    virtual QList<oqutilities::ProcessInfo> processes() const = 0;
    // The kernel's start time of the process; none when it cannot be read.
    virtual std::optional<QDateTime> startTime(qint32 pid) const = 0;
};

// /proc through ProcessesHelper.
class SystemProcessTable : public ProcessTableSource
{
public:
    QList<oqutilities::ProcessInfo> processes() const override;
    std::optional<QDateTime> startTime(qint32 pid) const override;
};
