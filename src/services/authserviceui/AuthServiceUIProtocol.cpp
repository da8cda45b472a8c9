/*
 * Holds the program-wide authentication UI service weakly: installing does not keep it alive, and
 * the lookup gives null once it is gone.
 */
#include "services/authserviceui/AuthServiceUIProtocol.h"

namespace {
std::weak_ptr<AuthServiceUIProtocol> &slot()
{
    static std::weak_ptr<AuthServiceUIProtocol> value;
    return value;
}
} // namespace

AuthServiceUIProtocol *AuthServiceUIProtocol::installed()
{
    return slot().lock().get();
}

void AuthServiceUIProtocol::install(const std::weak_ptr<AuthServiceUIProtocol> &service)
{
    slot() = service;
}
