#pragma once

#include <QHashFunctions>
#include <QString>

// The application's interface files. Views are built in C++; each scene is found by its
// storyboard file name and identifier in StoryboardRegistry.
enum class Storyboard {
    onBoarding,
    general,
    networks,
    settings,
    support,
    auth,
    qaui,
    fullUITenantAwareness,
};

// The raw value: the storyboard's file name ("OnBoardingN", "General", ...).
QString storyboardFileName(Storyboard storyboard);
