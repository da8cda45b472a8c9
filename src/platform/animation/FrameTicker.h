#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Source of the player's frame ticks. A QTimer by default; tests install a factory that
// returns tickers they drive by hand.
class FrameTicker
{
public:
    using Tick = std::function<void()>;
    using Factory = std::function<std::unique_ptr<FrameTicker>()>;

    virtual ~FrameTicker() = default;

    // Calls tick every interval until stop(); a second start replaces the first.
    virtual void start(std::chrono::milliseconds interval, Tick tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // A new ticker from the installed factory (a QTimer ticker when none is installed).
    static std::unique_ptr<FrameTicker> create();
    // Installs a factory; an empty one restores the QTimer ticker.
    static void setFactory(Factory factory);
};
