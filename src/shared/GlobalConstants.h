#pragma once

#include <QString>

// Fixed values several subsystems read.
struct GlobalConstants
{
    GlobalConstants() = delete;

    static QString appProductName();
    static QString appVersion();
    static QString appBuildNumber();
};
