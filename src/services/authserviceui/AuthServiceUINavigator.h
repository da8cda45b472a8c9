#pragma once

#include "platform/daemonlink/types/DPCResult.h"

#include <QList>
#include <QUrl>

class NotificationPresenting;

// The window-router operations the authentication UI service uses. Main thread only.
class AuthServiceUINavigator
{
public:
    virtual ~AuthServiceUINavigator() = default;

    virtual void setLoggedOutControllerMode(bool tenantAwarenessState) = 0;
    virtual void navigateOnLogout() = 0;
    // Signs the user out and answers true when the main window was the current one.
    virtual bool navigateToLoginControllerIfNeeded() = 0;
    virtual void openExternalLink(const QUrl &link) = 0;
    // The statistics page takes the posture result.
    virtual void applyDPCResult(const DPCResult &result) = 0;
    // The main and tenant-awareness pages refresh their gateway status.
    virtual void onSwgStatusUpdated() = 0;
    // Banner presenters in order: the tenant-awareness window's content (when open), the main page.
    virtual QList<NotificationPresenting *> notificationPresenters() = 0;
};
