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
    // Enough of every process to match its executable (pid and executable at least).
    virtual QList<oqutilities::ProcessInfo> processExecutables() const { return processes(); }
    // The whole record of one process; none when it is gone or cannot be read.
    virtual std::optional<oqutilities::ProcessInfo> process(qint32 pid) const
    {
        for (const oqutilities::ProcessInfo &info : processes()) {
            if (info.pid == pid)
                return info;
        }
        return std::nullopt;
    }
    // The kernel's start time of the process; none when it cannot be read.
    virtual std::optional<QDateTime> startTime(qint32 pid) const = 0;
};

// /proc through ProcessesHelper.
class SystemProcessTable : public ProcessTableSource
{
public:
    QList<oqutilities::ProcessInfo> processes() const override;
    QList<oqutilities::ProcessInfo> processExecutables() const override;
    std::optional<oqutilities::ProcessInfo> process(qint32 pid) const override;
    std::optional<QDateTime> startTime(qint32 pid) const override;
};
