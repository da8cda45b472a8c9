/*
 * Maps a banner kind to three plain results: a stored number, a text name, and the look that
 * decides its marker colour, buttons and click routes. The results depend on nothing but the kind
 * and, for silentUpdate, its interval, so no state is kept between calls. The switches list the
 * kinds without a default, and a value outside the enum falls through to the error or normal
 * result.
 */
#include "ui/kit/banners/NotificationPopupType.h"

#include "ui/kit/style/NSColor.h"

namespace {

QString intervalName(SilentUpdateTimeinterval interval)
{
    switch (interval) {
    case SilentUpdateTimeinterval::old:
        return QStringLiteral("old");
    case SilentUpdateTimeinterval::normal:
        return QStringLiteral("normal");
    case SilentUpdateTimeinterval::new_:
        return QStringLiteral("new");
    }
    return QStringLiteral("normal");
}

} // namespace

int NotificationPopupType::rawValue() const
{
    // silentUpdate is the first kind but takes three numbers, 0 to 2, so each later kind moves up
    // by two: error is 1 + 2 = 3 and trustedNetwork 7 + 2 = 9. The numbers follow the declaration
    // order of both enums, so reordering either changes the stored values.
    if (kind == Kind::silentUpdate)
        return int(interval);
    return int(kind) + 2;
}

QString NotificationPopupType::name() const
{
    switch (kind) {
    case Kind::silentUpdate:
        return QStringLiteral("silentUpdate(%1)").arg(intervalName(interval));
    case Kind::error:
        return QStringLiteral("error");
    case Kind::update:
        return QStringLiteral("update");
    case Kind::silentUpdateSucccess:
        return QStringLiteral("silentUpdateSucccess");
    case Kind::daemonConnecting:
        return QStringLiteral("daemonConnecting");
    case Kind::daemonConnectionFailed:
        return QStringLiteral("daemonConnectionFailed");
    case Kind::appManagementBlocked:
        return QStringLiteral("appManagementBlocked");
    case Kind::trustedNetwork:
        return QStringLiteral("trustedNetwork");
    }
    return QStringLiteral("error");
}

MainErrorViewLook MainErrorViewLook::forType(const NotificationPopupType &type)
{
    using Kind = NotificationPopupType::Kind;
    static const QColor amber = NSColor::fromHex(QStringLiteral("#FFCA5D"));
    // Starts from the member defaults, so a case sets just what differs: error keeps the hidden
    // action button, the visible close button and tryAgainTap.
    MainErrorViewLook look;
    switch (type.kind) {
    case Kind::silentUpdate:
        look.indicatorColor = type.interval == SilentUpdateTimeinterval::old    ? NSColor::alertRed()
                              : type.interval == SilentUpdateTimeinterval::new_ ? NSColor::successGreen()
                                                                                : amber;
        look.actionButton = ActionButton::updateNow;
        look.closeButtonVisible = false;
        look.actionCallback = Callback::updateNowTap;
        return look;
    case Kind::error:
    case Kind::daemonConnectionFailed:
        look.indicatorColor = NSColor::alertRed();
        return look;
    case Kind::update:
        look.indicatorColor = NSColor::successGreen();
        look.pointingHandCursor = true;
        look.bodyClickRoutesToUpdate = true;
        return look;
    case Kind::daemonConnecting:
        look.indicatorColor = NSColor::successGreen();
        return look;
    case Kind::silentUpdateSucccess:
    case Kind::trustedNetwork:
        look.indicatorColor = NSColor::accentBlue();
        return look;
    case Kind::appManagementBlocked:
        look.indicatorColor = amber;
        look.actionButton = ActionButton::settingsLink;
        look.actionButtonWidth = 160;
        look.closeButtonVisible = false;
        look.actionCallback = Callback::openSystemSettingsTap;
        return look;
    }
    look.indicatorColor = NSColor::alertRed();
    return look;
}
