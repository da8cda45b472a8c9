#pragma once

#include "shared/GlobalConstants.h"
#include "shared/UserDefaults.h"

#include <QLatin1String>
#include <QVariantMap>

// How the authentication service starts: reconnecting after the last run ended signed in,
// or signed out.
enum class InitialAuthentificationEntityState { reconnectAfterTermination, unauthorised };

// Keys, registered defaults and start-up decisions of the per-user settings store.
class SettingsUserDefaults
{
public:
    SettingsUserDefaults() = delete;

    // Never written; removed whenever the service layer is set up.
    static constexpr QLatin1String vpnProtocols{"vpnProtocols"};
    static constexpr QLatin1String showWelcomePage{"showWelcomePage"};
    static constexpr QLatin1String showNotificationsOnConnectDisconnect{
        "showNotificationsOnConnectDisconnect"};
    static constexpr QLatin1String appLaunchedFirstTime{"appLaunchedFirstTime"};
    static constexpr QLatin1String sendCrashReportsData{"sendCrashReportsData"};
    static constexpr QLatin1String showConnectionEstablished{"showConnectionEstablished"};
    static constexpr QLatin1String showMeTroubleshootingInfo{"showMeTroubleshootingInfo"};
    static constexpr QLatin1String showSilentSuccessMessage{"showSilentSuccessMessage"};
    static constexpr QLatin1String appWillReconnect{"appWillReconnect"};
    static constexpr QLatin1String removeInstallUpdateScriptFilePath{"removeInstallUpdateScriptFilePath"};
    static constexpr QLatin1String latestDownloadedVersionLink{"latestDownloadedVersionLink"};
    static constexpr QLatin1String selectedLanguage{"selectedLanguage"};
    // Written by the app-management recovery notice (a date).
    static constexpr QLatin1String appManagementRecoveryNotificationLastShownAt{
        "appManagementRecoveryNotificationLastShownAt"};

    // The seven registered Boolean defaults.
    static const QVariantMap &defaultValues();
    // Registers defaultValues() in store; registering again changes nothing.
    static void registerDefaults(UserDefaults &store = UserDefaults::standard());
    // The standard store with defaultValues() registered.
    static UserDefaults &store();

    // Whether the onboarding opens at start-up: always when showAlways, else "showWelcomePage".
    static bool shouldShowOnBoardingWindow(UserDefaults &store = SettingsUserDefaults::store(),
                                           bool showAlways = GlobalConstants::SHOW_WELCOME_PAGE_ALL_THE_TIME);

    // reconnectAfterTermination when "appWillReconnect" holds true, otherwise unauthorised.
    static InitialAuthentificationEntityState
    initialAuthentificationEntityState(UserDefaults &store = SettingsUserDefaults::store());
};
