/*
 * Defines the states of the update flow with fixed integer values, plus helpers that name a state
 * and recognise a failed one.
 */
#pragma once

#include <QString>

// The update flow's states; raw values 0 to 8.
enum class AutoUpdateState : int {
    confirmUpdate = 0,
    immediatelyUpdate = 1,
    silentUpdate = 2,
    downloadUpdate = 3,
    readyToInstallUpdate = 4,
    updateStarted = 5,
    updateInstalled = 6,
    failedToDownloadUpdate = 7,
    failedToVerifyUpdate = 8,
};

QString autoUpdateStateName(AutoUpdateState state);
bool isFailureState(AutoUpdateState state);
