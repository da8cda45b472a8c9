#pragma once

#include "platform/animation/FrameTicker.h"

#include <QList>

// Frame tickers a test fires by hand. Install() makes every new player use one.
class ManualFrameTicker : public FrameTicker
{
public:
    ~ManualFrameTicker() override { all().removeOne(this); }

    void start(std::chrono::milliseconds interval, Tick tick) override
    {
        m_interval = interval;
        m_tick = std::move(tick);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    std::chrono::milliseconds interval() const { return m_interval; }
    // Runs count ticks while the ticker is active.
    void fire(int count = 1)
    {
        for (int i = 0; i < count && m_active; ++i)
            m_tick();
    }

    static void install()
    {
        FrameTicker::setFactory([] {
            auto ticker = std::make_unique<ManualFrameTicker>();
            all().append(ticker.get());
            return ticker;
        });
    }
    static QList<ManualFrameTicker *> &all()
    {
        static QList<ManualFrameTicker *> tickers;
        return tickers;
    }

private:
    Tick m_tick;
    std::chrono::milliseconds m_interval{0};
    bool m_active = false;
};
