#pragma once

#include "platform/codesign/PeerValidator.h"
#include "platform/codesign/ZQCodeSignValidatorProtocol.h"

// Peer check of a local socket by SO_PEERCRED uid and /proc/<pid>/exe.
class ZQCodeSignValidator : public ZQCodeSignValidatorProtocol
{
public:
    // Accepts root and the user running this process.
    ZQCodeSignValidator();
    explicit ZQCodeSignValidator(codesign::PeerValidator validator);

    using ZQCodeSignValidatorProtocol::validateXpcConnectionDynamic;
    void validateXpcConnectionDynamic(qintptr socketDescriptor) const override;

    const codesign::PeerValidator &validator() const { return m_validator; }

private:
    codesign::PeerValidator m_validator;
};
