/*
 * Prepares the standard settings store and derives start-up decisions from its flags. The store is
 * handed out with its defaults already registered, and the decision functions take a store as a
 * parameter, so they also work on another one. They only read flags and leave the stored values as
 * they are.
 */
#include "models/settings/SettingsUserDefaults.h"

#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

const QVariantMap &SettingsUserDefaults::defaultValues()
{
    static const QVariantMap values{
        {showWelcomePage, true},           {showNotificationsOnConnectDisconnect, true},
        {appLaunchedFirstTime, false},     {sendCrashReportsData, true},
        {showConnectionEstablished, true}, {showMeTroubleshootingInfo, false},
        {showSilentSuccessMessage, false},
    };
    return values;
}

void SettingsUserDefaults::registerDefaults(UserDefaults &store)
{
    store.registerDefaults(defaultValues());
}

UserDefaults &SettingsUserDefaults::store()
{
    // The initialiser of the static runs once, even with several threads calling, and finishes
    // before a caller gets the reference. No caller of this function can therefore see the store
    // without its defaults.
    static UserDefaults &registered = []() -> UserDefaults & {
        UserDefaults &standard = UserDefaults::standard();
        registerDefaults(standard);
        return standard;
    }();
    return registered;
}

bool SettingsUserDefaults::shouldShowOnBoardingWindow(UserDefaults &store, bool showAlways)
{
    auto &log = logweave::uiLogger();
    log.info(QStringLiteral("Checking show on boadring controller flag..."));
    bool show = store.boolValue(showWelcomePage);
    // The override changes the returned answer only; the stored flag keeps its value.
    if (showAlways) {
        log.info(QStringLiteral("SHOW_WELCOME_PAGE_ALL_THE_TIME debug flag activated"));
        show = true;
    }
    log.info(QStringLiteral("showWelcomePage = ") + boolText(show));
    return show;
}

InitialAuthentificationEntityState
SettingsUserDefaults::initialAuthentificationEntityState(UserDefaults &store)
{
    return store.boolValue(appWillReconnect) ? InitialAuthentificationEntityState::reconnectAfterTermination
                                             : InitialAuthentificationEntityState::unauthorised;
}
