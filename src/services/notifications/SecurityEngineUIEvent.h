#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// Marks a decoded security-engine UI event envelope.
class SecurityEngineUIEventDataProtocol
{
public:
    virtual ~SecurityEngineUIEventDataProtocol() = default;
};

// Marks the payload of an envelope.
class SecurityEngineUIEventDataObjectProtocol
{
public:
    virtual ~SecurityEngineUIEventDataObjectProtocol() = default;
};

// The "schema" key: the format version of the event.
struct SecurityEngineUIEventSchemaModel
{
    enum class Schema { templatedNotification };

    Schema schema = Schema::templatedNotification;

    static QString rawValue(Schema schema);
    // The decoded schema, or the decoder's error text.
    static std::variant<SecurityEngineUIEventSchemaModel, QString> decode(const QByteArray &json);
};

// The templated notification in "data".
struct SecurityEngineTemplatedNotificationModel : SecurityEngineUIEventDataObjectProtocol
{
    enum class NotificationType { notification };
    enum class NotificationCategory { warning, error, info };

    struct UIBody
    {
        enum class Template { accessBlocked, malwareBlocked, malwareBlockedNoFile, applicationActionBlocked };

        Template templateName = Template::accessBlocked;
        // Parameter name to text; fills "%name%" placeholders.
        QMap<QString, QString> parameters;

        static QString rawValue(Template value);
        static std::optional<Template> templateFromRawValue(const QString &rawValue);
    };

    NotificationType type = NotificationType::notification;
    NotificationCategory category = NotificationCategory::info;
    UIBody body;

    static QString rawValue(NotificationType value);
    static QString rawValue(NotificationCategory value);
};

// The envelope: the "data" key, decoded as T.
template <typename T> struct SecurityEngineUIEventDataModel : SecurityEngineUIEventDataProtocol
{
    T data;
};

// Decodes "data" of the event as a templated notification, or gives the decoder's error text.
std::variant<SecurityEngineUIEventDataModel<SecurityEngineTemplatedNotificationModel>, QString>
decodeTemplatedNotificationEvent(const QByteArray &json);
