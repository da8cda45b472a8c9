#pragma once

#include <QString>

#include <functional>
#include <optional>

// A notification shown in the banner of a window (home screen, tenant awareness).
struct NotificationData
{
    enum class NotificationType { error };

    QString id;
    QString title;
    QString message;
    NotificationType type = NotificationType::error;
    // None shows no button.
    std::optional<QString> buttonTitle;
    // Run by the banner's action button.
    std::function<void()> action;
};
