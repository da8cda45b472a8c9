/*
 * Sorts the modal sub-kinds into groups and converts between a sub-kind and the pair of kind and
 * termination flow. The nine termination prompts form a grid of three flows by three actions:
 * isQuit, isSignOut and isUninstall select by action, while isWarning, isCodeConfirmation and
 * isAdminCode select by flow. forKind and name depend on the numeric order of the enum, so
 * reordering or inserting values means changing both.
 */
#include "services/termination/ModalViewControllerSubType.h"

#include <algorithm>

using S = ModalViewControllerSubType;

namespace {

bool oneOf(S type, std::initializer_list<S> list)
{
    return std::find(list.begin(), list.end(), type) != list.end();
}

} // namespace

bool ModalSubTypes::isQuit(S type)
{
    return oneOf(type, {S::warningQuit, S::codeConfirmationQuit, S::adminCodeQuit});
}

bool ModalSubTypes::isSignOut(S type)
{
    return oneOf(type, {S::warningSignOut, S::codeConfirmationSignOut, S::adminCodeSignOut});
}

bool ModalSubTypes::isUninstall(S type)
{
    return oneOf(type, {S::adminCodeUninstall, S::codeConfirmationUninstall, S::warningUninstall});
}

bool ModalSubTypes::isWarning(S type)
{
    return oneOf(type, {S::warningQuit, S::warningSignOut, S::warningUninstall});
}

bool ModalSubTypes::isCodeConfirmation(S type)
{
    return oneOf(type, {S::codeConfirmationQuit, S::codeConfirmationSignOut, S::codeConfirmationUninstall});
}

bool ModalSubTypes::isAdminCode(S type)
{
    return oneOf(type, {S::adminCodeQuit, S::adminCodeSignOut, S::adminCodeUninstall});
}

bool ModalSubTypes::isModalWarning(S type)
{
    // Defined by exclusion, so trustedNetworkPopup counts here although isWarning is false for it,
    // and a newly added sub-kind counts too unless it is listed.
    return type != S::runTroubleshooting && type != S::appInfoView;
}

bool ModalSubTypes::isTermination(S type)
{
    return isWarning(type) || isCodeConfirmation(type) || isAdminCode(type);
}

std::optional<S> ModalSubTypes::forKind(ModalViewControllerType kind, ServiceTerminationFlow flow)
{
    int row = 0;
    // The first three kinds have one sub-kind each and ignore the flow; the others choose a row of
    // the grid. A new kind needs its own case, because row would otherwise stay 0 and select a
    // quit prompt.
    switch (kind) {
    case ModalViewControllerType::trustedNetworkPopup:
        return S::trustedNetworkPopup;
    case ModalViewControllerType::runTroubleshooting:
        return S::runTroubleshooting;
    case ModalViewControllerType::appInfoView:
        return S::appInfoView;
    case ModalViewControllerType::quit:
        row = 0;
        break;
    case ModalViewControllerType::signOut:
        row = 1;
        break;
    case ModalViewControllerType::uninstall:
        row = 2;
        break;
    }
    const int column = int(flow);
    // The flow can be a number outside the grid. Without this test a column of 3 with the quit row
    // would give 9, which is runTroubleshooting.
    if (column < 0 || column > 2)
        return std::nullopt;
    // Declared flow by flow: warning (quit, sign-out, uninstall), then code, then administrator.
    return S(column * 3 + row);
}

std::optional<ServiceTerminationFlow> ModalSubTypes::flowOf(S type)
{
    // The three flow groups share no sub-kind, so at most one test matches and their order does
    // not matter.
    if (isWarning(type))
        return ServiceTerminationFlow::confirmation;
    if (isCodeConfirmation(type))
        return ServiceTerminationFlow::confirmationCode;
    if (isAdminCode(type))
        return ServiceTerminationFlow::adminCode;
    return std::nullopt;
}

QString ModalSubTypes::name(S type)
{
    // Indexed by the enum's value, so the texts must stay in declaration order, and the 12 below
    // must match their number. Column 1 with the sign-out row is 1 * 3 + 1 = 4, and entry 4 is
    // codeConfirmationSignOut.
    static const char *const names[] = {"warningQuit",
                                        "warningSignOut",
                                        "warningUninstall",
                                        "codeConfirmationQuit",
                                        "codeConfirmationSignOut",
                                        "codeConfirmationUninstall",
                                        "adminCodeQuit",
                                        "adminCodeSignOut",
                                        "adminCodeUninstall",
                                        "runTroubleshooting",
                                        "appInfoView",
                                        "trustedNetworkPopup"};
    const int index = int(type);
    return index >= 0 && index < 12 ? QString::fromLatin1(names[index]) : QStringLiteral("unknown");
}
