#pragma once

#include <QString>

// Marks a composed security-engine UI model that can be presented.
class SecurityEngineUIRepresentable
{
public:
    virtual ~SecurityEngineUIRepresentable() = default;
};

// A security-engine event rendered as a notification.
struct SecurityEnginePushNotificationUIModel : SecurityEngineUIRepresentable
{
    SecurityEnginePushNotificationUIModel(QString title, QString message)
        : title(std::move(title)), message(std::move(message))
    {
    }

    QString title;
    QString message;
};
