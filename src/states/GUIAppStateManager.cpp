/*
 * Keeps one state record and a list of weak observer references in step. updateState() changes the
 * record in place and hands over to notifyObservers(), which first turns the weak entries into
 * owning pointers and then calls them. Entries whose observer has died are swept out at the start
 * of a registration or a notification round, so an observer may simply be destroyed without
 * unregistering.
 */
#include "states/GUIAppStateManager.h"

#include "platform/logging/Logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

QString GUIAppStateManager::typeName(const GUIAppStateObserver &observer)
{
    const char *mangled = typeid(observer).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the free() below, which also accepts
    // the null of a failed call; the raw name is then used instead.
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
    return scope >= 0 ? name.mid(scope + 2) : name;
}

void GUIAppStateManager::dropReleasedObservers()
{
    m_observers.removeIf([](const WeakStateObserver &entry) { return entry.value.expired(); });
}

void GUIAppStateManager::addObserver(const std::shared_ptr<GUIAppStateObserver> &observer)
{
    if (!observer)
        return;
    dropReleasedObservers();
    for (const WeakStateObserver &entry : std::as_const(m_observers)) {
        // A released entry locks to null and cannot match, since a null observer was turned away
        // above.
        if (entry.value.lock() == observer) {
            logweave::uiLogger().info(QStringLiteral("addObserver: observer %1 already registered — skipping")
                                          .arg(typeName(*observer)),
                                      {logweave::Tag::GUIState});
            return;
        }
    }
    // Appended before the call, so an observer that registers itself again from its callback is
    // found as a duplicate.
    m_observers.append(WeakStateObserver{observer});
    observer->appStateDidChange(m_currentState);
}

void GUIAppStateManager::updateState(const Mutation &mutation)
{
    if (mutation)
        mutation(m_currentState);
    notifyObservers();
}

void GUIAppStateManager::removeObserver(const GUIAppStateObserver *observer)
{
    m_observers.removeIf([observer](const WeakStateObserver &entry) {
        const auto live = entry.value.lock();
        // Without the check on live, a null argument would match the released entries.
        return live && live.get() == observer;
    });
}

void GUIAppStateManager::notifyObservers()
{
    dropReleasedObservers();
    // Copies: an observer may update the state or register others while being called.
    const GUIAppState state = m_currentState;
    // Owning pointers keep these observers alive until the round ends, even if a callback drops
    // the last outside reference or removes an entry.
    QList<std::shared_ptr<GUIAppStateObserver>> live;
    live.reserve(m_observers.size());
    for (const WeakStateObserver &entry : std::as_const(m_observers)) {
        if (auto observer = entry.value.lock())
            live.append(std::move(observer));
    }
    logweave::uiLogger().info(
        QStringLiteral("Notifying %1 observers - auth=%2").arg(live.size()).arg(state.auth.description()),
        {logweave::Tag::GUIState});
    for (const auto &observer : std::as_const(live))
        observer->appStateDidChange(state);
}
