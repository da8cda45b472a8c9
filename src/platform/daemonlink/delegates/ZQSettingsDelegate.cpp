/*
 * Converts the settings callback between its enum value and its wire name through one static list,
 * where the enum's number is the index.
 */
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"

#include <QStringList>

namespace {

const QStringList &settingsCallbacks()
{
    static const QStringList list{
        QStringLiteral("onUpdated"),
    };
    return list;
}

} // namespace

bool ZQSettingsDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 1;
}

QString ZQSettingsDelegate::callbackName(Callback callback)
{
    // value() gives an empty string for an index outside the list, where at() would assert.
    return settingsCallbacks().value(static_cast<int>(callback));
}

std::optional<ZQSettingsDelegate::Callback> ZQSettingsDelegate::callbackFromName(const QString &name)
{
    const qsizetype index = settingsCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
