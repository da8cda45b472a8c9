/*
 * Looks up each flag once by its icon source and answers later requests from a map that lives
 * until the process ends.
 */
#include "ui/quickaccess/QAUIFlagImage.h"

#include "ui/kit/assets/LocationFlag.h"

#include <QHash>

namespace qauiflag {

NSImage image(const QString &iconSource)
{
    static QHash<QString, NSImage> cache;
    const auto found = cache.constFind(iconSource);
    if (found != cache.constEnd())
        return *found;
    const NSImage loaded = locationFlag(iconSource);
    cache.insert(iconSource, loaded);
    return loaded;
}

} // namespace qauiflag
