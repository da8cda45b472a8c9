/*
 * Judges the whole proposed text and answers Acceptable or Invalid, never Intermediate. A short
 * entry such as 12 under a limit of 6 is therefore already acceptable, and passing says nothing
 * about completeness.
 */
#include "ui/popovers/ConfirmationCodeFormatter.h"

ConfirmationCodeFormatter::ConfirmationCodeFormatter(QObject *parent) : QValidator(parent) {}

ConfirmationCodeFormatter::ConfirmationCodeFormatter(int maxCharsLimit, QObject *parent)
    : ConfirmationCodeFormatter(parent)
{
    m_maxCharsLimit = maxCharsLimit;
}

bool ConfirmationCodeFormatter::isPartialStringValid(const QString &proposed) const
{
    // Empty text has to pass, or the last digit could not be deleted.
    if (proposed.isEmpty())
        return true;
    if (proposed.size() > m_maxCharsLimit)
        return false;
    for (const QChar c : proposed) {
        // A plain range check, because QChar::isDigit() would also accept the digits of other
        // scripts.
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

QString ConfirmationCodeFormatter::stringForObjectValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool ConfirmationCodeFormatter::getObjectValue(QVariant *value, const QString &string)
{
    if (value)
        *value = string;
    return true;
}

QValidator::State ConfirmationCodeFormatter::validate(QString &input, int &) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
