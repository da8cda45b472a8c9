/*
 * Lists the reasons a quit can carry and turns each into text; a value outside the enum falls out
 * of the switch as "normal".
 */
#pragma once

#include <QString>

// Why the next termination request was made.
enum class AppQuitReason : int {
    normal,
    userApproved,
    forced,
};

inline QString appQuitReasonName(AppQuitReason reason)
{
    switch (reason) {
    case AppQuitReason::normal:
        return QStringLiteral("normal");
    case AppQuitReason::userApproved:
        return QStringLiteral("userApproved");
    case AppQuitReason::forced:
        return QStringLiteral("forced");
    }
    return QStringLiteral("normal");
}
