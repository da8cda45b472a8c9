/*
 * Maps a modal kind to the daemon's termination action, if it has one, and to a fixed name for log
 * messages.
 */
#include "services/termination/ModalViewControllerType.h"

std::optional<ServiceTerminationAction> terminationAction(ModalViewControllerType type)
{
    switch (type) {
    case ModalViewControllerType::quit:
        return ServiceTerminationAction::quit;
    case ModalViewControllerType::signOut:
        return ServiceTerminationAction::signOut;
    case ModalViewControllerType::uninstall:
        return ServiceTerminationAction::uninstall;
    // These kinds end nothing, so they have no action. They are listed instead of covered by a
    // default, which lets the compiler warn when a new kind is not handled.
    case ModalViewControllerType::trustedNetworkPopup:
    case ModalViewControllerType::runTroubleshooting:
    case ModalViewControllerType::appInfoView:
        break;
    }
    return std::nullopt;
}

QString modalTypeName(ModalViewControllerType type)
{
    switch (type) {
    case ModalViewControllerType::trustedNetworkPopup:
        return QStringLiteral("trustedNetworkPopup");
    case ModalViewControllerType::quit:
        return QStringLiteral("quit");
    case ModalViewControllerType::signOut:
        return QStringLiteral("signOut");
    case ModalViewControllerType::runTroubleshooting:
        return QStringLiteral("runTroubleshooting");
    case ModalViewControllerType::appInfoView:
        return QStringLiteral("appInfoView");
    case ModalViewControllerType::uninstall:
        return QStringLiteral("uninstall");
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer.
    return QStringLiteral("unknown");
}
