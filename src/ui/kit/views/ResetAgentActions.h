#pragma once

// What the reset button asks of the application: the reset itself (the application model's
// resetAgent(resetDaemon:), which quits the application once the daemon accepts) and the
// analytics event of the click. The composition gives the application's (ApplicationResetAgentActions)
// to the window that hosts the button.
class ResetAgentActions
{
public:
    enum class ClickOrigin { SupportTab, MainTab };

    virtual ~ResetAgentActions() = default;

    // Called on a worker thread.
    virtual void resetAgent(bool resetDaemon) = 0;
    // Called on the main thread, right after the reset was scheduled.
    virtual void sendResetClickAnalytics(ClickOrigin origin) = 0;
};
