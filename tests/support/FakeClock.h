#pragma once

#include "shared/Clock.h"

#include <chrono>

// A clock that moves only when a test advances it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override;
    std::chrono::milliseconds monotonic() const override { return m_elapsed; }

    void advance(std::chrono::milliseconds step);
    // Moves the wall clock only (a user changing the system time); monotonic stays.
    void setNow(const QDateTime &now);

private:
    QDateTime m_start;
    std::chrono::milliseconds m_wallOffset{0};
    std::chrono::milliseconds m_elapsed{0};
};
