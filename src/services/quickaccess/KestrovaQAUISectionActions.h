#pragma once

#include "services/quickaccess/QAUISectionActions.h"

#include <functional>

// The sections' reads over the daemon link and the shared application model.
class KestrovaQAUISectionActions : public QAUISectionActions
{
public:
    // connectTap: the home screen's connect action (the window router's); none does nothing.
    explicit KestrovaQAUISectionActions(std::function<void(QObject *)> connectTap = {});

    bool enableAlwaysOn() const override;
    bool isTrustedWiredNetwork() const override;
    bool isStandaloneTrustedNetworkConnected() const override;
    bool isTrustedNetworkPolicyActive() const override;
    bool isForcedUpdateAvailable() const override;
    bool isStatusViewHidden() const override;
    void setStatusViewHidden(bool hidden) override;
    void connectTap(QObject *sender) override;
    void refreshPublicIp() override;

private:
    std::function<void(QObject *)> m_connectTap;
};
