#pragma once

#include "services/sso/ZQMSALOutcome.h"

#include <functional>

// The identity-provider token source. Each completion runs exactly once, on the main thread.
class ZQMSALSSOServiceProtocol
{
public:
    using Completion = std::function<void(const ZQMSALOutcome &)>;

    virtual ~ZQMSALSSOServiceProtocol() = default;

    // Cached token first.
    virtual void acquireToken(bool allowInteractiveFallback, Completion completion) = 0;
    // Bypasses every cached token. May be called from any thread.
    virtual void forceRefreshToken(bool allowInteractiveFallback, Completion completion) = 0;
};
