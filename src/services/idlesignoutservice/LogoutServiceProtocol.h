#pragma once

// Signs the user out for inactivity.
class LogoutServiceProtocol
{
public:
    virtual ~LogoutServiceProtocol() = default;

    virtual void performLogout() = 0;
};
