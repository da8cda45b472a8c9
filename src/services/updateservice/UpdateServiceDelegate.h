#pragma once

#include "services/updateservice/AutoUpdateState.h"

// Receives the update flow's state changes and the download progress (the update window).
class UpdateServiceDelegate
{
public:
    virtual ~UpdateServiceDelegate() = default;

    // Before the new state's actions run.
    virtual void didChangeUpdateState(AutoUpdateState state) = 0;
    // 0 to 1.
    virtual void didChangeDownloadProgress(double progress) = 0;
};
