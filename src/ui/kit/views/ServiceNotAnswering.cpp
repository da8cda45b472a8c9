/*
 * Sorts a failed request by its error code alone and joins two localized strings into the message
 * for one that got no reply.
 */
#include "ui/kit/views/ServiceNotAnswering.h"

#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

namespace servicenotanswering {

bool isNoAnswer(const ZQError &error)
{
    namespace wire = daemonlink::wire;
    return error.code == wire::ConnectionLost || error.code == wire::TimedOut ||
           error.code == wire::NotConnected;
}

QString text(const linguaset::Localizer &localizer)
{
    // Gives "Title. Subtitle" on one line; a title that itself ended in a full stop would show
    // two.
    return localizer.text(LocalizationKey::daemonConnectionFailedTitle) + QStringLiteral(". ") +
           localizer.text(LocalizationKey::daemonRequestNotAnsweredSubtitle);
}

} // namespace servicenotanswering
