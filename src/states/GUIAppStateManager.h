#pragma once

#include "states/GUIAppState.h"
#include "states/GUIAppStateObserver.h"

#include <QList>

#include <functional>
#include <memory>

// The single holder of the application state. Observers are held weakly, called at once on
// registration and again after every update, in registration order, on the calling thread.
// No lock: use it from the main thread only (the daemon state adapter moves its updates there).
class GUIAppStateManager
{
public:
    using Mutation = std::function<void(GUIAppState &)>;

    GUIAppStateManager() = default;
    GUIAppStateManager(const GUIAppStateManager &) = delete;
    GUIAppStateManager &operator=(const GUIAppStateManager &) = delete;

    const GUIAppState &currentState() const { return m_currentState; }
    // Writes the state without notifying anybody; state changes go through updateState().
    void setCurrentState(const GUIAppState &state) { m_currentState = state; }

    // Registers the observer weakly and calls it with the current state before returning; an
    // observer already registered is neither added again nor called.
    void addObserver(const std::shared_ptr<GUIAppStateObserver> &observer);
    // Runs the mutation on the current state, then notifies every observer (also when the
    // mutation changed nothing).
    void updateState(const Mutation &mutation);
    // Removes the entries that refer to this observer.
    void removeObserver(const GUIAppStateObserver *observer);
    void notifyObservers();

    // Entries in the observer list, released ones not yet dropped included.
    qsizetype observerEntryCount() const { return m_observers.size(); }

    // The unqualified class name of an object, for log lines.
    static QString typeName(const GUIAppStateObserver &observer);

private:
    void dropReleasedObservers();

    GUIAppState m_currentState;
    QList<WeakStateObserver> m_observers;
};
