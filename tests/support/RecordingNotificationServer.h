#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A test's own notification server on a private session bus: records Notify, and sends
// ActionInvoked when the test presses a button. Register it on the connection it is given
// (ExportAllSlots at /org/freedesktop/Notifications, the service org.freedesktop.Notifications).
class RecordingNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    struct Call
    {
        uint id;
        QString summary;
        QStringList actions;
        QString category;
    };

    explicit RecordingNotificationServer(const QDBusConnection &connection) : m_connection(connection) {}

    QList<Call> calls;

    // The notifications of a category ("x-orvelquadevyse.<raw value in lower case>"), oldest first.
    QList<Call> ofCategory(const QString &category) const
    {
        QList<Call> found;
        for (const Call &call : calls) {
            if (call.category == category)
                found << call;
        }
        return found;
    }
    // The newest notification of the category.
    std::optional<Call> latest(const QString &category) const
    {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
            if (it->category == category)
                return *it;
        }
        return std::nullopt;
    }
    // The user presses the button `key` ("default": the notification itself).
    void invoke(uint id, const QString &key = QStringLiteral("default"))
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
        signal << id << key;
        m_connection.send(signal);
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        const uint id = replacesId != 0 ? replacesId : uint(100 + calls.size());
        calls.append({id, summary, actions, hints.value(QStringLiteral("category")).toString()});
        return id;
    }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recording-server");
    }

private:
    QDBusConnection m_connection;
};
