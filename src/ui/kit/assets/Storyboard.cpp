/*
 * Maps each storyboard to the file name under which StoryboardRegistry keeps its scenes, so
 * changing a string here breaks lookups registered by literal name.
 */
#include "ui/kit/assets/Storyboard.h"

QString storyboardFileName(Storyboard storyboard)
{
    switch (storyboard) {
    case Storyboard::onBoarding:
        return QStringLiteral("OnBoardingN");
    case Storyboard::general:
        return QStringLiteral("General");
    case Storyboard::networks:
        return QStringLiteral("Networks");
    case Storyboard::settings:
        return QStringLiteral("SettingsN");
    case Storyboard::support:
        return QStringLiteral("Support");
    case Storyboard::auth:
        return QStringLiteral("Auth");
    case Storyboard::qaui:
        return QStringLiteral("QAUIMenu");
    case Storyboard::fullUITenantAwareness:
        return QStringLiteral("FullUITenantAwareness");
    }
    // Reached only by a value outside the enumerators, which gives a null name.
    return {};
}
