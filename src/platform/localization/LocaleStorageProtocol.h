#pragma once

#include "platform/localization/AppLocale.h"

#include <optional>

namespace linguaset {

// Where the localizer keeps the user's chosen language.
class LocaleStorageProtocol
{
public:
    virtual ~LocaleStorageProtocol() = default;

    // The stored choice; none when nothing (or nothing valid) is stored.
    virtual std::optional<AppLocale> loadLocale() = 0;
    virtual void saveLocale(AppLocale locale) = 0;
};

} // namespace linguaset
