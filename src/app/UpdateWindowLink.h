#pragma once

#include "ui/update/UpdateWindowActions.h"

#include <functional>

class AppRouterProtocol;

// The update window's actions over the update service and the application router.
class UpdateWindowLink : public UpdateWindowActions
{
public:
    // The router as found when asked; none skips the router's commands.
    explicit UpdateWindowLink(std::function<AppRouterProtocol *()> router);

    AutoUpdateState autoUpdateState() const override;
    AUDownloadFailure downloadFailure() const override;
    void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate) override;
    QString latestAppVersion() const override;
    void resetNotifiedOnUpdate() override;

    bool hasRouter() const override;
    void requestUpdateApproval() override;
    void grantUpdateApproval() override;
    void startImmediatelyUpdate() override;
    void stopUpdate(bool deleteDownload) override;
    void resetUpdateFromErrorStateIfNeeded() override;

private:
    std::function<AppRouterProtocol *()> m_router;
};
