#pragma once

#include "states/GUIAppState.h"

#include <memory>

// A reader of the application state. The manager holds observers weakly: whoever registers one
// keeps it alive with a shared_ptr.
class GUIAppStateObserver
{
public:
    virtual ~GUIAppStateObserver() = default;

    virtual void appStateDidChange(const GUIAppState &state) = 0;
};

// A non-owning, self-clearing reference to an observer.
struct WeakStateObserver
{
    std::weak_ptr<GUIAppStateObserver> value;
};
