#pragma once

#include "shared/Scheduler.h"

#include <QString>

#include <chrono>
#include <functional>

// Passes on the last of a burst of texts once no new one came for the interval; every text set
// counts, also one equal to the previous. Main thread.
class DebouncedText
{
public:
    DebouncedText(Scheduler &scheduler, std::chrono::milliseconds interval,
                  std::function<void(const QString &)> deliver);
    ~DebouncedText();
    DebouncedText(const DebouncedText &) = delete;
    DebouncedText &operator=(const DebouncedText &) = delete;

    void set(const QString &text);
    QString value() const { return m_value; }

private:
    Scheduler &m_scheduler;
    const std::chrono::milliseconds m_interval;
    std::function<void(const QString &)> m_deliver;
    Scheduler::Handle m_pending;
    QString m_value;
};
