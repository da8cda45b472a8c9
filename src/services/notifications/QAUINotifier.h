#pragma once

#include "services/notifications/NotificationResponse.h"
#include "services/notifications/QAUINotificationCategory.h"
#include "shared/Scheduler.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class DesktopNotifications;
class NotificationDaemonProtocol;
class NotificationMenuServiceProtocol;
class NotificationWindowsProtocol;

// The one way to show a user notification: an error banner of the quick-access window for
// `error` and `idleSignOut`, a desktop notification for every other category.
//
// Desktop notifications pass a serial queue (one request at a time, on the notifier's thread):
// notifications switch, open windows, update flag, server permission (5 s), duplicate rule
// against the notifier's own record, then delivery at once or after 2 s. The record holds the
// notifications that were accepted and are neither answered, closed nor removed.
class QAUINotifier : public QObject
{
    Q_OBJECT

public:
    using QAUINotificationCategory = ::QAUINotificationCategory;

    struct RecordedNotification
    {
        QAUINotificationCategory category;
        QString title;
        friend bool operator==(const RecordedNotification &, const RecordedNotification &) = default;
    };

    static constexpr std::chrono::milliseconds permissionTimeout{5000};
    static constexpr std::chrono::milliseconds deliveryDelay{2000};

    // Takes the desktop service (a child from now on); scheduler null means Scheduler::main().
    explicit QAUINotifier(std::unique_ptr<DesktopNotifications> desktop, Scheduler *scheduler = nullptr,
                          QObject *parent = nullptr);
    ~QAUINotifier() override;

    // The program-wide notifier, made on first use with the session's desktop service.
    static QAUINotifier &shared();
    // Replaces the program-wide notifier (start-up wiring and tests); the previous one is deleted.
    static void installShared(std::unique_ptr<QAUINotifier> notifier);

    // Not owned; must outlive the notifier or be reset first. Set on the notifier's thread.
    void setWindows(NotificationWindowsProtocol *windows) { m_windows = windows; }
    void setMenuService(NotificationMenuServiceProtocol *menuService) { m_menuService = menuService; }
    void setDaemonLink(NotificationDaemonProtocol *daemon) { m_daemon = daemon; }

    // Any thread for system categories; `error` and `idleSignOut` are moved to the main thread.
    static void showNotification(const QString &title, const QString &description,
                                 QAUINotificationCategory category);
    // Removes every desktop notification and the in-app error banners; the record is emptied too.
    static void clearAllNotifications();
    // Removes every delivered and pending desktop notification and empties the record.
    static void removeAllNativeNotifications();
    // Makes the shared notifier the one that answers the desktop service.
    static void setupNotificationCenterDelegate();
    static void resetNotifiedOnUpdate();
    static void removeNotifications(QAUINotificationCategory category);

    // Set after the notifier acted on a user's answer; the window router reads and clears it.
    static bool didHandleNotificationResponse();
    static void setDidHandleNotificationResponse(bool handled);

    // How a notification of this category identifier is presented while the application is
    // frontmost; badge only (not shown) for unknown identifiers.
    static QAUINotificationPresentation presentationOptions(const QString &categoryIdentifier);

    // The response handler: acts on a user's answer by category.
    void didReceive(const NotificationResponse &response);
    // Queues a desktop notification request and returns at once. Any thread.
    void showNativeNotification(const QString &title, const QString &description,
                                QAUINotificationCategory category);
    // Withdraws the recorded notifications of the category but the excluded one. Any thread.
    void removeNotifications(QAUINotificationCategory category,
                             const std::optional<QString> &excludingIdentifier);

    // Titles of the action buttons, fixed when the notifier was made.
    const QHash<QAUINotificationCategory, QString> &actionCategories() const { return m_actionCategories; }
    // A copy of the record: identifier to category and title.
    QHash<QString, RecordedNotification> nativeNotificationIDs() const;
    bool notifiedOnUpdate() const;
    DesktopNotifications &desktop() const { return *m_desktop; }

Q_SIGNALS:
    // A queued request left the queue; succeeded when it was accepted for delivery. Its log line
    // ("show notification: …; succeed: …") waits for the notification server's answer.
    void showRequestFinished(const QString &title, QAUINotifier::QAUINotificationCategory category,
                             bool succeeded);

private:
    struct Request
    {
        QString title;
        QString description;
        QAUINotificationCategory category;
    };
    // The one "show notification" line of an accepted request; the first outcome is logged.
    struct ShownReport
    {
        explicit ShownReport(QString t) : title(std::move(t)) {}
        const QString title;
        std::atomic<bool> logged{false};
    };
    struct Entry
    {
        QAUINotificationCategory category;
        QString title;
        QString description;
        quint32 serverId = 0;      // 0 until the server showed it
        Scheduler::Handle pending; // delivery timer while not yet shown
        quint64 generation = 0;    // tells a replaced entry from its successor
        std::shared_ptr<ShownReport> report;
    };

    void enqueue(Request request);
    void processNext();
    void runRequest(const Request &request);
    void continueAfterPermission(const Request &request, bool granted);
    void finishRequest(const Request &request, bool succeeded);
    static void logShown(const QString &title, bool succeeded);
    static void reportShown(const std::shared_ptr<ShownReport> &report, bool succeeded);
    void deliver(const QString &identifier, quint64 generation);
    void closeWithdrawn(const QList<Entry> &entries);
    void onActionInvoked(quint32 serverId, const QString &actionKey);
    void onNotificationClosed(quint32 serverId, quint32 reason);
    std::optional<QString> identifierForServerId(quint32 serverId) const;
    void showInAppBanner(const QString &title, const QString &description);
    void clearAll();

    DesktopNotifications *m_desktop;
    Scheduler *m_scheduler;
    NotificationWindowsProtocol *m_windows = nullptr;
    NotificationMenuServiceProtocol *m_menuService = nullptr;
    NotificationDaemonProtocol *m_daemon = nullptr;
    const QHash<QAUINotificationCategory, QString> m_actionCategories;

    mutable QMutex m_stateMutex; // guards m_record and m_notifiedOnUpdate
    QHash<QString, Entry> m_record;
    bool m_notifiedOnUpdate = false;
    quint64 m_nextGeneration = 1;

    QList<Request> m_queue;
    bool m_busy = false;
    quint64 m_requestSerial = 0;
    QStringList m_serverCapabilities;

    static std::atomic<bool> s_didHandleNotificationResponse;
};
