#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/ZQSettings.h"

#include <QString>

#include <optional>

// New settings from the daemon.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class ZQSettingsDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onUpdated = 0,
    };
    static constexpr int callbackCount = 1;

    virtual ~ZQSettingsDelegate() = default;

    virtual void onUpdated(const ZQSettings &settings) = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using ZQSettingsDelegateSlot = DelegateSlot<ZQSettingsDelegate>;
