/*
 * Computes CPU and memory load from the text files under a proc-like root, which can be pointed at
 * another directory. CPU use is the difference between two readings of cumulative counters, so the
 * object keeps the last one and each successful cpuPercent() call starts a new interval. Memory
 * use needs no history.
 */
#include "DeviceLoad.h"

#include <QFile>

namespace kestrovadsim {

// The argument is moved into m_root first, and readCpu() reads m_root, so m_root must stay
// declared before m_last.
DeviceLoad::DeviceLoad(QString procRoot) : m_root(std::move(procRoot)), m_last(readCpu()) {}

std::optional<DeviceLoad::CpuTimes> DeviceLoad::readCpu() const
{
    QFile file(m_root + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readLine().simplified();
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return std::nullopt;
    CpuTimes t;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const quint64 v = fields[i].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        // For "cpu 100 0 50 800 50 0 0 0" busy is 150 and total is 1000. Later columns must still
        // be numbers but are not added.
        if (i == 4 || i == 5) // idle, iowait
            t.total += v;
        else if (i <= 8) { // user nice system irq softirq steal (guest time is already in user)
            t.busy += v;
            t.total += v;
        }
    }
    return t;
}

std::optional<double> DeviceLoad::cpuPercent()
{
    const auto now = readCpu();
    if (!now)
        return std::nullopt;
    const auto last = m_last;
    m_last = now;
    // With no earlier sample, or no tick since it, the average since boot is returned: 150 of 1000
    // gives 15.
    if (!last || now->total <= last->total)
        return now->total == 0 ? std::nullopt
                               : std::optional<double>(100.0 * double(now->busy) / double(now->total));
    // qMin keeps the unsigned subtraction from wrapping if the busy counter goes down. From
    // 150/1000 to 200/1200 the result is 100 * 50 / 200 = 25.
    const double busy = double(now->busy - qMin(now->busy, last->busy));
    return qBound(0.0, 100.0 * busy / double(now->total - last->total), 100.0);
}

std::optional<qint64> DeviceLoad::memoryUsedBytes() const
{
    QFile file(m_root + QStringLiteral("/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    qint64 total = -1;
    qint64 available = -1;
    // /proc files report no size, so read until the end rather than asking atEnd().
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 2)
            continue;
        if (f[0] == "MemTotal:")
            total = f[1].toLongLong() * 1024;
        else if (f[0] == "MemAvailable:")
            available = f[1].toLongLong() * 1024;
    }
    // The starting values of -1 make a missing line fail here.
    if (total <= 0 || available < 0 || available > total)
        return std::nullopt;
    return total - available;
}

} // namespace kestrovadsim
