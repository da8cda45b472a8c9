#pragma once

#include "platform/daemonlink/types/ServiceTermination.h"

#include <QString>

#include <optional>

// The kinds of modal popover a caller can ask for.
enum class ModalViewControllerType {
    trustedNetworkPopup,
    quit,
    signOut,
    runTroubleshooting,
    appInfoView,
    uninstall
};

// The daemon's termination action of a kind: quit, sign-out and uninstall have one.
std::optional<ServiceTerminationAction> terminationAction(ModalViewControllerType type);
QString modalTypeName(ModalViewControllerType type);

// The answer of the trusted-network prompt.
enum class ModalUserResponse { confirmed, cancelled };
