#pragma once

#include <QString>

// The user's answer to a shown system notification.
struct NotificationResponse
{
    // Identifier of the answered notification's request.
    QString identifier;
    // Category identifier of its content (a category's raw value).
    QString categoryIdentifier;
    // The pressed action's identifier, or one of the two below.
    QString actionIdentifier;

    // A click on the notification's body.
    static QString defaultActionIdentifier() { return QStringLiteral("default"); }
    // The user closed the notification (reported for categories with a custom dismiss action).
    static QString dismissActionIdentifier() { return QStringLiteral("dismiss"); }
};
