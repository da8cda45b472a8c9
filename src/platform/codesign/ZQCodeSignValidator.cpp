/*
 * Turns the text verdict of a PeerValidator into an exception, where empty text means a normal
 * return. The QLocalSocket overload goes through the virtual one, so an override of that covers
 * both ways of calling.
 */
#include "platform/codesign/ZQCodeSignValidator.h"

#include <QLocalSocket>

void ZQCodeSignValidatorProtocol::validateXpcConnectionDynamic(const QLocalSocket &connection) const
{
    validateXpcConnectionDynamic(connection.socketDescriptor());
}

ZQCodeSignValidator::ZQCodeSignValidator() : m_validator(codesign::PeerValidator::daemonPeer()) {}

ZQCodeSignValidator::ZQCodeSignValidator(codesign::PeerValidator validator)
    : m_validator(std::move(validator))
{
}

void ZQCodeSignValidator::validateXpcConnectionDynamic(qintptr socketDescriptor) const
{
    const QString problem = m_validator.check(socketDescriptor);
    if (!problem.isEmpty())
        throw CodeSignValidationError(problem);
}
