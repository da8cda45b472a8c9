/*
 * Turns update states into text and picks out the two that mean failure. Both functions depend on
 * their argument alone.
 */
#include "services/updateservice/AutoUpdateState.h"

QString autoUpdateStateName(AutoUpdateState state)
{
    switch (state) {
    case AutoUpdateState::confirmUpdate:
        return QStringLiteral("confirmUpdate");
    case AutoUpdateState::immediatelyUpdate:
        return QStringLiteral("immediatelyUpdate");
    case AutoUpdateState::silentUpdate:
        return QStringLiteral("silentUpdate");
    case AutoUpdateState::downloadUpdate:
        return QStringLiteral("downloadUpdate");
    case AutoUpdateState::readyToInstallUpdate:
        return QStringLiteral("readyToInstallUpdate");
    case AutoUpdateState::updateStarted:
        return QStringLiteral("updateStarted");
    case AutoUpdateState::updateInstalled:
        return QStringLiteral("updateInstalled");
    case AutoUpdateState::failedToDownloadUpdate:
        return QStringLiteral("failedToDownloadUpdate");
    case AutoUpdateState::failedToVerifyUpdate:
        return QStringLiteral("failedToVerifyUpdate");
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case. A
    // value outside the enumerators, such as 9 cast to the type, ends here as a null string.
    return QString();
}

// Both the download and the verification failure count; every other state gives false.
bool isFailureState(AutoUpdateState state)
{
    return state == AutoUpdateState::failedToDownloadUpdate || state == AutoUpdateState::failedToVerifyUpdate;
}
