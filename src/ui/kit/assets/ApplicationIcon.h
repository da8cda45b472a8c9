#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QIcon>
#include <QString>

// The application's own icon and the few system symbols the windows use.
struct ApplicationIcon
{
    ApplicationIcon() = delete;

    // Icon-theme name of the application icon: the application id (installed in hicolor).
    static QString themeName();
    // The icon for windows: the installed theme icon when the theme has it, else the built-in one.
    // Looking through the icon theme takes a while: a start shows builtInIcon() first.
    static QIcon icon();
    static QIcon builtInIcon();
    // The built-in picture of the icon.
    static NSImage image();
    // A system symbol by its name ("arrow.up.right.square"); an empty image when unknown.
    static NSImage systemSymbol(const QString &name);
};
