#pragma once

#include "shared/InstallManifest.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Fixed values several subsystems read.
struct GlobalConstants
{
    GlobalConstants() = delete;

    static QString appProductName();
    static QString productDisplayName();
    static QString appVersion();
    static QString appBuildNumber();
    static QString appBundleID();
    // The application id of the installed copy (install manifest beside the executable); none
    // when the manifest cannot be read. Read once.
    static std::optional<QString> mainAppBundleID();
    // The auxiliary executables of the install manifest that exist and are executable. Read once.
    static QList<HelperExecutable> helperExecutableBundleIDs();

    // The administrator guide's page on installing the agent, as the build named it in the install
    // manifest; empty when it names none. Read once.
    static QString installGuideAddress();

    // The support contact: a stored setting under supportEmailKey, with a registered default.
    static QString supportEmail();
    static QString supportEmailKey();
    static QString defaultSupportEmail();

    // Defaults of the values above that live in the settings store.
    static QVariantMap registeredDefaults();

    // Debug build flag: offer the onboarding at every start.
    static const bool SHOW_WELCOME_PAGE_ALL_THE_TIME;

    // Folder that holds the running executable.
    static QString executableFolder();
};
