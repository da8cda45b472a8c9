/*
 * Ties an observer to at most one localizer at a time; starting with another leaves the first, and
 * destruction unregisters.
 */
#include "platform/localization/UILocalizableObserver.h"

#include "platform/localization/Localizer.h"

namespace linguaset {

UILocalizableObserver::~UILocalizableObserver()
{
    stopObserveLocalization();
}

void UILocalizableObserver::startObserveLocalization()
{
    startObserveLocalization(Localizer::shared());
}

void UILocalizableObserver::startObserveLocalization(Localizer &localizer)
{
    // Returning before the stop keeps the observer's place in the calling order.
    if (m_localizer == &localizer)
        return;
    stopObserveLocalization();
    m_localizer = &localizer;
    localizer.addObserver(this);
}

void UILocalizableObserver::stopObserveLocalization()
{
    if (!m_localizer)
        return;
    m_localizer->removeObserver(this);
    m_localizer = nullptr;
}

} // namespace linguaset
