#pragma once

#include "platform/codesign/CodeSignValidationError.h"

#include <QtGlobal>

class QLocalSocket;

// Checks a process that connected to one of our local listeners.
class ZQCodeSignValidatorProtocol
{
public:
    virtual ~ZQCodeSignValidatorProtocol() = default;

    // Returns when the peer is acceptable; throws CodeSignValidationError otherwise.
    virtual void validateXpcConnectionDynamic(qintptr socketDescriptor) const = 0;
    void validateXpcConnectionDynamic(const QLocalSocket &connection) const;
};
