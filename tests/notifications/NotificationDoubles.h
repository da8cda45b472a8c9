/*
 * Doubles for the desktop notification service, the windows, the menu service and the daemon,
 * which let a test drive a notifier without a desktop and then read what it did. Some public
 * fields are set beforehand to choose the answers; others collect the calls in the order they
 * came. The window, menu and daemon doubles log each action as text, so a changed log string
 * breaks the tests that compare it. Events in the other direction, such as a pressed button, are
 * started by the test through methods that emit the service's signals.
 */
#pragma once

#include "platform/notifications/DesktopNotifications.h"
#include "services/notifications/NotificationDaemonProtocol.h"
#include "services/notifications/NotificationMenuServiceProtocol.h"
#include "services/notifications/NotificationWindowsProtocol.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// A desktop notification service that records what it was asked and answers at once
// (or never, or with an error), assigning ids from 1.
class RecordingDesktopNotifications : public DesktopNotifications
{
public:
    enum class Answer { capabilities, error, never };

    bool available = true;
    Answer capabilitiesAnswer = Answer::capabilities;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup")};
    bool failNotify = false;

    int capabilityRequests = 0;
    QList<DesktopNotification> shown; // every Notify call, in order
    QList<quint32> shownIds;          // the id answered for each
    QList<quint32> closed;

    bool isAvailable() const override { return available; }

    // The handler runs before this method returns, so the caller's state must be ready beforehand.
    // An unavailable service reports an error whatever capabilitiesAnswer says; otherwise never
    // matches no branch and the handler is dropped uncalled, like a server that hangs.
    void getCapabilities(CapabilitiesHandler handler) override
    {
        ++capabilityRequests;
        if (!available)
            handler(std::nullopt, QStringLiteral("no desktop notification server"));
        else if (capabilitiesAnswer == Answer::capabilities)
            handler(capabilities, QString());
        else if (capabilitiesAnswer == Answer::error)
            handler(std::nullopt, QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
    }

    void notify(const DesktopNotification &notification, NotifyHandler handler) override
    {
        // Recorded before the failure check, so refused notifications are listed too.
        shown.append(notification);
        if (failNotify) {
            // Keeps shownIds in step with shown, index by index. Issued ids start at 1, so 0 marks
            // a refusal.
            shownIds.append(0);
            handler(std::nullopt, QStringLiteral("refused"));
            return;
        }
        // A replacement keeps its id and uses up no new one: a first call gets 1, a call replacing
        // 1 gets 1 again, and the next new one gets 2.
        const quint32 id = notification.replacesId != 0 ? notification.replacesId : ++m_lastId;
        shownIds.append(id);
        handler(id, QString());
    }

    // Only records the request and emits no notificationClosed; a test that needs the signal calls
    // closeByUser or expire.
    void closeNotification(quint32 id) override { closed.append(id); }

    // What a server does when the user presses a button or closes a notification.
    void invokeAction(quint32 id, const QString &key) { Q_EMIT actionInvoked(id, key); }
    void closeByUser(quint32 id)
    {
        Q_EMIT notificationClosed(id, quint32(DesktopNotificationCloseReason::dismissedByUser));
    }
    void expire(quint32 id)
    {
        Q_EMIT notificationClosed(id, quint32(DesktopNotificationCloseReason::expired));
    }

private:
    quint32 m_lastId = 0;
};

// The windows, menu service and daemon link as the notifier sees them; every call is logged.
class RecordingWindows : public NotificationWindowsProtocol
{
public:
    bool navigator = true;
    bool qauiShown = false;
    bool fullShown = false;
    bool frontmost = false;
    QStringList calls;

    bool hasNavigator() const override { return navigator; }
    bool isQAUIWindowShown() const override { return qauiShown; }
    bool isFullUIWindowShown() const override { return fullShown; }
    bool isApplicationFrontmost() const override { return frontmost; }

    void showError(const QString &title, const QString &description, std::optional<bool> animated) override
    {
        // Keeps three states apart, so an omitted flag reads "showError(A|B|none)". The single
        // arg() call fills all places in one pass, so a "%2" inside a title stays literal.
        calls << QStringLiteral("showError(%1|%2|%3)")
                     .arg(title, description,
                          animated ? (*animated ? QStringLiteral("true") : QStringLiteral("false"))
                                   : QStringLiteral("none"));
    }
    void clearAllErrors(std::optional<bool> animated) override
    {
        // Unlike showError, an omitted flag is logged as true and cannot be told from an explicit
        // one.
        calls << QStringLiteral("clearAllErrors(%1)").arg(animated.value_or(true) ? u"true" : u"false");
    }
    void showGeneralWindow() override { calls << QStringLiteral("showGeneralWindow"); }
    void routeToUpdate() override { calls << QStringLiteral("routeToUpdate"); }
    void openAuthWindow(bool shouldTriggerSSO) override
    {
        calls << QStringLiteral("openAuthWindow(%1)").arg(shouldTriggerSSO ? u"true" : u"false");
    }
    void moveApplicationWindowToForeground() override
    {
        calls << QStringLiteral("moveApplicationWindowToForeground");
    }
    void openUrl(const QUrl &url) override { calls << QStringLiteral("openUrl(%1)").arg(url.toString()); }
};

class RecordingMenuService : public NotificationMenuServiceProtocol
{
public:
    QStringList calls;
    void openStatusBarWindow() override { calls << QStringLiteral("openStatusBarWindow"); }
    void settingsTapped() override { calls << QStringLiteral("settingsTapped"); }
};

class RecordingDaemon : public NotificationDaemonProtocol
{
public:
    bool notificationsEnabled = true;
    QStringList calls;
    bool areNotificationsEnabled() const override { return notificationsEnabled; }
    void login() override { calls << QStringLiteral("login"); }
    void renewSession() override { calls << QStringLiteral("renewSession"); }
    // This entry and the next are logged under short words, not under their method names.
    void handleInternetQualityNotificationIgnored() override { calls << QStringLiteral("ignored"); }
    void handleInternetQualityNotificationDismissed() override { calls << QStringLiteral("dismissed"); }
};
