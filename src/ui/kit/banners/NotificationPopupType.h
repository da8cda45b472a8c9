#pragma once

#include <QColor>
#include <QString>

// How soon a silent update will be installed; picks the silent-update banner's marker.
enum class SilentUpdateTimeinterval { old, normal, new_ };

// The kind of a banner; two kinds are equal when they are the same case and, for silentUpdate,
// carry the same payload.
struct NotificationPopupType
{
    enum class Kind {
        silentUpdate,
        error,
        update,
        silentUpdateSucccess,
        daemonConnecting,
        daemonConnectionFailed,
        appManagementBlocked,
        trustedNetwork,
    };

    Kind kind = Kind::error;
    SilentUpdateTimeinterval interval = SilentUpdateTimeinterval::normal; // silentUpdate only

    static NotificationPopupType silentUpdate(SilentUpdateTimeinterval interval)
    {
        return {Kind::silentUpdate, interval};
    }
    static NotificationPopupType error() { return {Kind::error}; }
    static NotificationPopupType update() { return {Kind::update}; }
    static NotificationPopupType silentUpdateSucccess() { return {Kind::silentUpdateSucccess}; }
    static NotificationPopupType daemonConnecting() { return {Kind::daemonConnecting}; }
    static NotificationPopupType daemonConnectionFailed() { return {Kind::daemonConnectionFailed}; }
    static NotificationPopupType appManagementBlocked() { return {Kind::appManagementBlocked}; }
    static NotificationPopupType trustedNetwork() { return {Kind::trustedNetwork}; }

    // The stored value: silentUpdate 0 to 2 by payload, then error 3 ... trustedNetwork 9.
    int rawValue() const;
    // "error", "update", "silentUpdate(old)", ...
    QString name() const;

    friend bool operator==(const NotificationPopupType &a, const NotificationPopupType &b)
    {
        return a.kind == b.kind && (a.kind != Kind::silentUpdate || a.interval == b.interval);
    }
};

// What a banner kind looks like and what its clicks do. Plain data, decided by kind.
struct MainErrorViewLook
{
    enum class ActionButton {
        hidden,       // unless a button title is given
        updateNow,    // titled with the update-now text
        settingsLink, // the underlined "Open System Settings" link
    };
    enum class Callback { tryAgainTap, updateNowTap, openSystemSettingsTap };

    QColor indicatorColor;
    bool pointingHandCursor = false;
    ActionButton actionButton = ActionButton::hidden;
    int actionButtonWidth = 86;
    bool closeButtonVisible = true;
    Callback actionCallback = Callback::tryAgainTap;
    // A click on the banner's body asks for the update.
    bool bodyClickRoutesToUpdate = false;

    static MainErrorViewLook forType(const NotificationPopupType &type);
};
