#pragma once

#include "ui/kit/views/ResetAgentActions.h"

// The application's reset: the shared application model's resetAgent(resetDaemon:) and the click
// event sent over the daemon link. The composition hands it to the windows with a reset button.
class ApplicationResetAgentActions : public ResetAgentActions
{
public:
    void resetAgent(bool resetDaemon) override;
    void sendResetClickAnalytics(ClickOrigin origin) override;
};
