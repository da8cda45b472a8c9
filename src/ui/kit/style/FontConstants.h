#pragma once

#include <QFont>
#include <QString>

// The kit's text face: the Inter family (Debian's fonts-inter), the system font when it is missing.
// Sizes are in points of the design, which are device-independent pixels here.
struct FontConstants
{
    FontConstants() = delete;

    // "Inter-Regular" at the given size; the system font of that size when Inter is missing.
    static QFont interRegular(qreal size);
    static QFont interLight(qreal size);
    static QFont interMedium(qreal size);
    // A face by its PostScript-style name ("Inter-Medium", "Inter-SemiBold", ...).
    static QFont named(const QString &faceName, qreal size);

    // True when the Inter family is installed.
    static bool isInterAvailable();
    // The font used when a face is missing.
    static QFont systemFont(qreal size);
};
