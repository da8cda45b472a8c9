/*
 * Gives each error case a fixed English text and adds the decoder's own text for the two parsing
 * cases; the others ignore any payload.
 */
#include "services/notifications/SecurityEngineUIComposerError.h"

QString SecurityEngineUIComposerError::description() const
{
    switch (m_case) {
    case Case::parsingUIEventSchema:
        return QStringLiteral("Parsing UI Event schema failed: ") + m_decoderError;
    case Case::parsingUIEventDataObject:
        return QStringLiteral("Parsing UI Event data object failed: ") + m_decoderError;
    case Case::dataEncoding:
        return QStringLiteral("Encoding string into UTF8 data failed");
    case Case::undefinedUIModel:
        return QStringLiteral("Failed to compose UI model from UI Event data object");
    case Case::failedToShowUI:
        return QStringLiteral("Security Engine UI is can't be shown");
    }
    // Reached only by a value outside the enumerators.
    return {};
}
