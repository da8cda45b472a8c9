#pragma once

#include "platform/daemonlink/types/ServiceTermination.h"
#include "services/termination/ModalViewControllerType.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// The concrete popovers; the host shows one panel per sub-kind.
enum class ModalViewControllerSubType : int {
    warningQuit,
    warningSignOut,
    warningUninstall,
    codeConfirmationQuit,
    codeConfirmationSignOut,
    codeConfirmationUninstall,
    adminCodeQuit,
    adminCodeSignOut,
    adminCodeUninstall,
    runTroubleshooting,
    appInfoView,
    trustedNetworkPopup,
};

inline size_t qHash(ModalViewControllerSubType type, size_t seed = 0) noexcept
{
    return ::qHash(int(type), seed);
}

struct ModalSubTypes
{
    ModalSubTypes() = delete;

    static bool isQuit(ModalViewControllerSubType type);
    static bool isSignOut(ModalViewControllerSubType type);
    static bool isUninstall(ModalViewControllerSubType type);
    static bool isWarning(ModalViewControllerSubType type);
    static bool isCodeConfirmation(ModalViewControllerSubType type);
    static bool isAdminCode(ModalViewControllerSubType type);
    // Everything shown in the separate modal window: all but troubleshooting and app info.
    static bool isModalWarning(ModalViewControllerSubType type);
    // One of the nine quit, sign-out and uninstall prompts.
    static bool isTermination(ModalViewControllerSubType type);

    // The prompt for a termination kind under the daemon's flow; none for another kind or an
    // unknown flow. The three other kinds map to their own sub-kind.
    static std::optional<ModalViewControllerSubType> forKind(ModalViewControllerType kind,
                                                             ServiceTerminationFlow flow);
    // The flow a termination prompt confirms with; none for the other sub-kinds.
    static std::optional<ServiceTerminationFlow> flowOf(ModalViewControllerSubType type);

    static QString name(ModalViewControllerSubType type);
};
