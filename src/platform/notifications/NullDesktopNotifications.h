#pragma once

#include "platform/notifications/DesktopNotifications.h"

// Used when the session has no notification server: shows nothing, says so once in the log.
class NullDesktopNotifications : public DesktopNotifications
{
    Q_OBJECT

public:
    explicit NullDesktopNotifications(QString reason = {}, QObject *parent = nullptr);

    bool isAvailable() const override { return false; }
    void getCapabilities(CapabilitiesHandler handler) override;
    void notify(const DesktopNotification &notification, NotifyHandler handler) override;
    void closeNotification(quint32 id) override;

private:
    void logOnce();

    QString m_reason;
    bool m_logged = false;
};
