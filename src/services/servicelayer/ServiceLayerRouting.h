#pragma once

// The application delegate as the service layer and the application model reach it.
// Called on the main thread.
class ServiceLayerRouting
{
public:
    virtual ~ServiceLayerRouting() = default;

    virtual void enableForceUpdateUI() = 0;
    virtual void disableForceUpdateUI() = 0;
    // Shows the update-available notice (after its own delay).
    virtual void showUpdateAvailableNotification() = 0;
    // Signs the user out through the authentication UI service, as a user-initiated sign-out.
    virtual void performUserInitiatedLogout() = 0;
    // Quits at once without asking (the forced quit reason).
    virtual void quitForced() = 0;
};
