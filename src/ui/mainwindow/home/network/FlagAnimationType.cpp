/*
 * Maps the state of the connection graphic to a fixed, untranslated description, with the
 * disconnected text also covering any value outside the enum.
 */
#include "ui/mainwindow/home/network/FlagAnimationType.h"

QString flagAnimationTypeDescription(FlagAnimationType state)
{
    switch (state) {
    case FlagAnimationType::connected:
        return QStringLiteral("Connected State");
    case FlagAnimationType::connecting:
        return QStringLiteral("Connecting State");
    case FlagAnimationType::disconnected:
        break;
    }
    return QStringLiteral("Disconnected State");
}
