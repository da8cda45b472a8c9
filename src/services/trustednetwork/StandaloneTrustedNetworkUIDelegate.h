#pragma once

class StandaloneTrustedNetworkController;

// The home screen's banner for a web-gateway pause under the trusted-network policy.
class StandaloneTrustedNetworkUIDelegate
{
public:
    virtual ~StandaloneTrustedNetworkUIDelegate() = default;

    virtual void presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) = 0;
    virtual void dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) = 0;
};
