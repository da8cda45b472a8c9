#pragma once

#include <QFont>
#include <QString>

// The kit's text face: the Inter family, whose faces the kit uses are built into the application
// (registered on the first font asked for, or by registerBundledFaces() at start), so the look does
// not depend on an installed font; the system font when they cannot be registered. Sizes are in
// points of the design, which are device-independent pixels here.
struct FontConstants
{
    FontConstants() = delete;

    // "Inter-Regular" at the given size; the system font of that size when Inter is missing.
    static QFont interRegular(qreal size);
    static QFont interLight(qreal size);
    static QFont interMedium(qreal size);
    // A face by its PostScript-style name ("Inter-Medium", "Inter-SemiBold", ...).
    static QFont named(const QString &faceName, qreal size);

    // Starts reading the system's font configuration on a thread of its own, before the GUI
    // application exists: its font list needs it, and the application's start-up goes on meanwhile.
    static void startReadingFontConfiguration();
    // Registers the built-in Inter faces with the font database once (needs the GUI application);
    // the number available: registered, or installed unchanged on the system (then not registered).
    // Waits for the font configuration started above.
    static int registerBundledFaces();
    // True when the Inter family can be drawn (built in or installed).
    static bool isInterAvailable();
    // The font used when a face is missing.
    static QFont systemFont(qreal size);
};
