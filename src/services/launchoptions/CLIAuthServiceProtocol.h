#pragma once

// What applying the launch options needs of the sign-in service (it only ever signs out
// for the user, so the reason is fixed: userInitiated).
class CLIAuthServiceProtocol
{
public:
    virtual ~CLIAuthServiceProtocol() = default;

    // Starts a user-initiated sign-out from the user interface; returns at once.
    virtual void performUserInitiatedLogout() = 0;
    virtual void stopTenantAwareness() = 0;
};
