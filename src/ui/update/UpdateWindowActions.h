#pragma once

#include "services/updateservice/AUDownloaderState.h"
#include "services/updateservice/AutoUpdateState.h"

#include <QString>

#include <memory>

class UpdateServiceDelegate;

// What the update window reads of the update service and asks of the application router.
// Main thread.
class UpdateWindowActions
{
public:
    virtual ~UpdateWindowActions() = default;

    // --- the update service ------------------------------------------------------------------
    virtual AutoUpdateState autoUpdateState() const = 0;
    // Why the download failed, in the failedToDownloadUpdate state.
    virtual AUDownloadFailure downloadFailure() const { return AUDownloadFailure::other; }
    // The service holds it weakly.
    virtual void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate) = 0;
    // The version on offer.
    virtual QString latestAppVersion() const = 0;
    // The next update notification is shown again.
    virtual void resetNotifiedOnUpdate() = 0;

    // --- the router's update commands; false from hasRouter() skips them ---------------------
    virtual bool hasRouter() const { return true; }
    virtual void requestUpdateApproval() = 0;
    virtual void grantUpdateApproval() = 0;
    virtual void startImmediatelyUpdate() = 0;
    virtual void stopUpdate(bool deleteDownload) = 0;
    virtual void resetUpdateFromErrorStateIfNeeded() = 0;
};
