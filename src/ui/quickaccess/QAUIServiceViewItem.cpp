/*
 * Maps each service item to its localized title, its icon name and a fixed identifier, and
 * supplies the default list. The title depends on the localizer passed in, while the other two
 * strings are the same in every language. A new item needs a case in all three switches, and a
 * place in defaultItems() if it is to appear without being configured.
 */
#include "ui/quickaccess/QAUIServiceViewItem.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

namespace qauiserviceitem {

QList<QAUIServiceViewItem> defaultItems()
{
    return {QAUIServiceViewItem::support, QAUIServiceViewItem::settings, QAUIServiceViewItem::signOut,
            QAUIServiceViewItem::quit};
}

QString title(QAUIServiceViewItem item, const linguaset::Localizer &localizer)
{
    using K = LocalizationKey;
    switch (item) {
    case QAUIServiceViewItem::support:
        return localizer.text(K::settingsPageToolbarCustomSupportItemLabel);
    case QAUIServiceViewItem::settings:
        return localizer.text(K::settingsTitle);
    case QAUIServiceViewItem::signOut:
        return localizer.text(K::signOutTitle);
    case QAUIServiceViewItem::quit:
        return localizer.text(K::quitTitle);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when an item lacks a case.
    return {};
}

QString imageName(QAUIServiceViewItem item)
{
    switch (item) {
    case QAUIServiceViewItem::support:
        return QStringLiteral("qauiSupportIcon");
    case QAUIServiceViewItem::settings:
        return QStringLiteral("icon_settings_white");
    case QAUIServiceViewItem::signOut:
        return QStringLiteral("qauiSignOutIcon");
    case QAUIServiceViewItem::quit:
        return QStringLiteral("qauiExitIcon");
    }
    return {};
}

QString name(QAUIServiceViewItem item)
{
    switch (item) {
    case QAUIServiceViewItem::support:
        return QStringLiteral("support");
    case QAUIServiceViewItem::settings:
        return QStringLiteral("settings");
    case QAUIServiceViewItem::signOut:
        return QStringLiteral("signOut");
    case QAUIServiceViewItem::quit:
        return QStringLiteral("quit");
    }
    return {};
}

} // namespace qauiserviceitem
