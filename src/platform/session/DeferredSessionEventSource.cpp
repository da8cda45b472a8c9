/*
 * Puts off making the real event source until the event loop runs, then forwards its signals as
 * its own. Both state queries answer false until resolve has stored a source, and also when the
 * factory returned null.
 */
#include "platform/session/DeferredSessionEventSource.h"

DeferredSessionEventSource::DeferredSessionEventSource(Factory factory, QObject *parent)
    : SessionEventSource(parent), m_factory(std::move(factory))
{
    // The queued call runs after the constructor has returned, and Qt drops it if this object is
    // destroyed first.
    QMetaObject::invokeMethod(this, &DeferredSessionEventSource::resolve, Qt::QueuedConnection);
}

bool DeferredSessionEventSource::isAvailable() const
{
    return m_source && m_source->isAvailable();
}

bool DeferredSessionEventSource::isScreenLocked() const
{
    return m_source && m_source->isScreenLocked();
}

void DeferredSessionEventSource::resolve()
{
    if (m_source || !m_factory)
        return;
    // The factory is emptied before it runs, so it is called at most once: a nested resolve, or
    // the queued one after a direct call, returns at the check above.
    m_source = std::exchange(m_factory, nullptr)();
    if (!m_source)
        return;
    SessionEventSource *source = m_source.get();
    connect(source, &SessionEventSource::systemWillSleep, this, &SessionEventSource::systemWillSleep);
    connect(source, &SessionEventSource::systemDidWake, this, &SessionEventSource::systemDidWake);
    connect(source, &SessionEventSource::systemWillPowerOff, this, &SessionEventSource::systemWillPowerOff);
    connect(source, &SessionEventSource::systemPowerOffCancelled, this,
            &SessionEventSource::systemPowerOffCancelled);
    connect(source, &SessionEventSource::screenLocked, this, &SessionEventSource::screenLocked);
    connect(source, &SessionEventSource::screenUnlocked, this, &SessionEventSource::screenUnlocked);
}

#include "moc_DeferredSessionEventSource.cpp"
