/*
 * Supplies repeating ticks from a QTimer or from a ticker made by an installed factory. The
 * factory is shared by the whole process and guarded by a mutex.
 */
#include "platform/animation/FrameTicker.h"

#include <QTimer>

#include <mutex>

namespace {

class QtFrameTicker final : public FrameTicker
{
public:
    QtFrameTicker() { m_timer.setTimerType(Qt::PreciseTimer); }

    void start(std::chrono::milliseconds interval, Tick tick) override
    {
        m_timer.stop();
        // Drops the earlier tick; otherwise a restart would leave both callbacks connected and
        // each timeout would run them both.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        // At least 1 ms, since a zero interval would make QTimer fire on every pass of the event
        // loop.
        m_timer.start(std::max(interval, std::chrono::milliseconds(1)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

std::mutex &factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

FrameTicker::Factory &installedFactory()
{
    static FrameTicker::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<FrameTicker> FrameTicker::create()
{
    // The factory is copied under the lock and called after its release, so it may itself call
    // create() or setFactory() without a deadlock.
    Factory factory;
    {
        std::lock_guard lock(factoryMutex());
        factory = installedFactory();
    }
    if (factory) {
        // A factory that returns null falls through to the QTimer ticker.
        if (auto ticker = factory())
            return ticker;
    }
    return std::make_unique<QtFrameTicker>();
}

void FrameTicker::setFactory(Factory factory)
{
    std::lock_guard lock(factoryMutex());
    installedFactory() = std::move(factory);
}
