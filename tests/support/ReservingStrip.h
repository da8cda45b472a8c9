#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A strip (trayer) along one edge of the screen that reserves its thickness in the work area, as
// a desktop's panel does. Started only under X with trayer installed: false otherwise, or when it
// did not start.
inline bool startReservingStrip(QProcess &strip, const QString &edge, int thickness)
{
    strip.start(QStringLiteral("trayer"),
                {QStringLiteral("--edge"), edge, QStringLiteral("--align"), QStringLiteral("left"),
                 QStringLiteral("--widthtype"), QStringLiteral("percent"), QStringLiteral("--width"),
                 QStringLiteral("100"), QStringLiteral("--heighttype"), QStringLiteral("pixel"),
                 QStringLiteral("--height"), QString::number(thickness), QStringLiteral("--SetDockType"),
                 QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                 QStringLiteral("--transparent"), QStringLiteral("false")});
    return strip.waitForStarted();
}
