#pragma once

// What the quick-access window's signed-out content reads and asks beyond the state model.
// Reads are fresh on every call. Main thread.
class QAUILoggedOutActions
{
public:
    virtual ~QAUILoggedOutActions() = default;

    // The single-sign-on re-login coordinator starts over (before a sign-in from the window).
    virtual void resetSSOReLogin() = 0;
    // The browser sign-in through the daemon link (login()).
    virtual void login() = 0;
    // The unapplied settings' switch that hides the reset-agent control.
    virtual bool isResetAgentHidden() const = 0;
    // The daemon reports that the application needs the user's help to be managed again.
    virtual bool isAppManagementRecoveryNeeded() const = 0;
    // The recovery banner's button: the help address of the application configuration, else
    // the main window.
    virtual void openAppManagementSettings() = 0;
    // Full-application mode (the maximise button).
    virtual void openFullApplication() = 0;
};
