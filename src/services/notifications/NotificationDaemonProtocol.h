#pragma once

// What the notifier needs of the daemon link (KestrovaXPC). Callable from the main thread.
class NotificationDaemonProtocol
{
public:
    virtual ~NotificationDaemonProtocol() = default;

    // The on/off value of the notifications item of the unapplied settings.
    virtual bool areNotificationsEnabled() const = 0;

    virtual void login() = 0;
    virtual void renewSession() = 0;
    virtual void handleInternetQualityNotificationIgnored() = 0;
    virtual void handleInternetQualityNotificationDismissed() = 0;
};
