/*
 * Interface for showing a banner inside a window and taking it away again by its id.
 */
#pragma once

#include "services/notifications/NotificationData.h"

#include <QString>

// A controller that shows in-window banners.
class NotificationPresenting
{
public:
    virtual ~NotificationPresenting() = default;

    virtual void presentNotification(const NotificationData &data) = 0;
    virtual void removeNotification(const QString &id) = 0;
};
