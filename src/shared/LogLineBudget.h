#pragma once

#include "platform/logging/LineBudget.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Keeps a flood of like log lines from rotating the log history away: the first perSecond lines
// of each second are written, the rest are only counted, and the count is written once when that
// second is over, even when no line follows (a timer). Lives on one thread.
class LogLineBudget : public QObject
{
    Q_OBJECT

public:
    // summary is called with the number of lines left out of the second that just ended.
    LogLineBudget(int perSecond, std::function<void(int notLogged)> summary, QObject *parent = nullptr);
    ~LogLineBudget() override;

    // True when the next line may be written; false when it is counted instead.
    bool take();
    int perSecond() const { return m_perSecond; }

private:
    void endSecond();

    int m_perSecond;
    std::function<void(int)> m_summary;
    QElapsedTimer m_clock;
    logweave::LineWindow m_window;
    QTimer m_summaryTimer;
};
