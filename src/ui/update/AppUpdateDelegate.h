#pragma once

// The update window's controller as its three views call it.
class AppUpdateDelegate
{
public:
    virtual ~AppUpdateDelegate() = default;
    virtual void onInstallTap() = 0;
    virtual void onCancelTap() = 0;
    virtual void onRestartAppTap() = 0;
    virtual void onTryAgainTap() = 0;
};
