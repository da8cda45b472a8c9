#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"

#include <QString>

#include <optional>

// Tenant-awareness status for the UI.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class RemoteUIForTenantAwareness
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onTenantAwarenessStatusChanged = 0,
    };
    static constexpr int callbackCount = 1;

    virtual ~RemoteUIForTenantAwareness() = default;

    virtual void onTenantAwarenessStatusChanged(bool enabled) = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using RemoteUIForTenantAwarenessSlot = DelegateSlot<RemoteUIForTenantAwareness>;
