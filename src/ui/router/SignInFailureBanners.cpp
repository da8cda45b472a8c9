/*
 * Builds the localized title and message for two sign-in failures, using only the arguments passed
 * in and keeping no state between calls.
 */
#include "ui/router/SignInFailureBanners.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"

SignInFailureBanners::Texts
SignInFailureBanners::signInPageUnavailableTexts(const linguaset::Localizer &localizer)
{
    return {localizer.text(LocalizationKey::signInPageUnavailableTitle),
            localizer.text(LocalizationKey::signInPageUnavailableMsg, {GlobalConstants::appProductName()})};
}

// The address is put into the message percent-encoded, so a space in its path reads as %20.
SignInFailureBanners::Texts
SignInFailureBanners::browserOpenFailedTexts(const linguaset::Localizer &localizer, const QUrl &address)
{
    return {localizer.text(LocalizationKey::browserOpenFailedTitle),
            localizer.text(LocalizationKey::browserOpenFailedMsg, {address.toString(QUrl::FullyEncoded)})};
}
