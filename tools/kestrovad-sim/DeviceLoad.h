#pragma once

#include <QString>

#include <optional>

namespace kestrovadsim {

// Device figures read from /proc: CPU use since the previous sample and memory in use.
class DeviceLoad
{
public:
    explicit DeviceLoad(QString procRoot = QStringLiteral("/proc"));

    // Percent of CPU time busy since the previous call (or since construction); nullopt when unreadable.
    std::optional<double> cpuPercent();
    // MemTotal - MemAvailable in bytes; nullopt when unreadable.
    std::optional<qint64> memoryUsedBytes() const;

private:
    struct CpuTimes
    {
        quint64 busy = 0;
        quint64 total = 0;
    };
    std::optional<CpuTimes> readCpu() const;

    QString m_root;
    std::optional<CpuTimes> m_last;
};

} // namespace kestrovadsim
