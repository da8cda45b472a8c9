#pragma once

#include <optional>

// The update service as the service layer and the application delegate see it.
class UpdateServiceProtocol
{
public:
    virtual ~UpdateServiceProtocol() = default;

    // Whole days since the date of the daemon's application configuration; none without one.
    virtual std::optional<int> daysSinceAppConfigDate() const = 0;
    virtual void requestUpdateApproval() = 0;
    virtual void grantUpdateApproval() = 0;
    virtual void startImmediatelyUpdate() = 0;
    virtual void startSilentUpdateFlow() = 0;
    virtual void stopUpdate(bool deleteDownload) = 0;
    virtual void resetFromErrorStateIfNeeded() = 0;
};
