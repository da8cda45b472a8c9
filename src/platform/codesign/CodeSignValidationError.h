#pragma once

#include <QString>

#include <stdexcept>

// Thrown when a connecting peer is not acceptable.
class CodeSignValidationError : public std::runtime_error
{
public:
    explicit CodeSignValidationError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }

    const QString &description() const { return m_description; }

private:
    QString m_description;
};
