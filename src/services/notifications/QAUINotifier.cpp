/*
 * Turns calls from different threads into in-app banners or desktop notifications, and acts on the
 * user's answers. A desktop request is posted to the notifier's thread, waits in m_queue, passes
 * the checks of runRequest() and continueAfterPermission(), enters m_record and is handed over by
 * deliver(). The desktop service's signals return through the two on… handlers, which either call
 * didReceive() or just forget the entry. m_record and m_notifiedOnUpdate are shared under
 * m_stateMutex; the queue, busy flag, serial and capabilities have no lock and belong to the
 * notifier's thread. That mutex is not recursive, so it is released before signals are emitted or
 * the desktop service is called.
 */
#include "services/notifications/QAUINotifier.h"

#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"
#include "platform/logging/Logger.h"
#include "platform/notifications/DesktopNotifications.h"
#include "services/notifications/NotificationDaemonProtocol.h"
#include "services/notifications/NotificationMenuServiceProtocol.h"
#include "services/notifications/NotificationWindowsProtocol.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QUuid>

std::atomic<bool> QAUINotifier::s_didHandleNotificationResponse{false};

namespace {

// Function-local statics are built on first use, so the shared notifier works whatever the order
// of static initialisation across the program.
QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hands out the pointer by reference so that shared() can fill it and installShared() can swap it.
// Hold sharedMutex() while reading or writing it.
QAUINotifier *&sharedInstance()
{
    static QAUINotifier *instance = nullptr;
    return instance;
}

bool isInAppCategory(QAUINotificationCategory category)
{
    return QAUINotificationCategories::traits(category).delivery == QAUINotificationDelivery::inAppBanner;
}

// Runs fn on the thread of object, at once when already there.
template <typename Fn> void onThreadOf(QObject *object, Fn fn)
{
    // Callers can't count on fn having run when this returns: on another thread it is only queued.
    // That is why the callers below capture strings by value and the notifier through a QPointer.
    if (QThread::currentThread() == object->thread())
        fn();
    else
        QMetaObject::invokeMethod(object, std::move(fn), Qt::QueuedConnection);
}

} // namespace

QAUINotifier::QAUINotifier(std::unique_ptr<DesktopNotifications> desktop, Scheduler *scheduler,
                           QObject *parent)
    : QObject(parent), m_desktop(desktop.release()), m_scheduler(scheduler ? scheduler : &Scheduler::main()),
      m_actionCategories(QAUINotificationCategories::makeActionCategories())
{
    // A desktop service is a precondition: m_desktop is used without null checks everywhere else.
    Q_ASSERT(m_desktop);
    // As a child, the service is deleted with the notifier and also follows it when shared() calls
    // moveToThread().
    m_desktop->setParent(this);
    connect(m_desktop, &DesktopNotifications::actionInvoked, this, &QAUINotifier::onActionInvoked);
    connect(m_desktop, &DesktopNotifications::notificationClosed, this, &QAUINotifier::onNotificationClosed);
}

QAUINotifier::~QAUINotifier()
{
    // The delivery timers capture a bare this, so those still recorded as pending are invalidated
    // before the members go away.
    QMutexLocker locker(&m_stateMutex);
    for (const Entry &entry : std::as_const(m_record)) {
        if (entry.pending)
            entry.pending->invalidate();
    }
}

QAUINotifier &QAUINotifier::shared()
{
    // Held through construction, so two threads arriving at first use can't each make a notifier.
    // The returned reference is good only until installShared() replaces the instance, so fetch it
    // anew rather than storing it.
    QMutexLocker locker(&sharedMutex());
    QAUINotifier *&instance = sharedInstance();
    if (!instance) {
        instance = new QAUINotifier(DesktopNotifications::createDefault());
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // First use may happen on a worker thread without an event loop. Moving the notifier
            // lets its queued calls run in the application's loop; the move is allowed here
            // because the object was just created on the current thread.
            if (instance->thread() != app->thread())
                instance->moveToThread(app->thread());
        }
    }
    return *instance;
}

void QAUINotifier::installShared(std::unique_ptr<QAUINotifier> notifier)
{
    QAUINotifier *previous = nullptr;
    {
        QMutexLocker locker(&sharedMutex());
        previous = sharedInstance();
        sharedInstance() = notifier.release();
    }
    // Deleted after the lock is released, so a destructor that reaches shared() again would not
    // deadlock. Passing null is possible too: the next shared() then makes a default notifier.
    delete previous;
}

// MARK: type-level operations

void QAUINotifier::showNotification(const QString &title, const QString &description,
                                    QAUINotificationCategory category)
{
    QAUINotifier &notifier = shared();
    if (isInAppCategory(category)) {
        onThreadOf(&notifier, [notifier = QPointer<QAUINotifier>(&notifier), title, description] {
            if (notifier)
                notifier->showInAppBanner(title, description);
        });
        return;
    }
    notifier.showNativeNotification(title, description, category);
}

void QAUINotifier::showInAppBanner(const QString &title, const QString &description)
{
    // The banner needs a navigator to appear in, but the status bar window is opened either way.
    if (m_windows && m_windows->hasNavigator())
        m_windows->showError(title, description, true);
    if (m_menuService)
        m_menuService->openStatusBarWindow();
}

void QAUINotifier::clearAllNotifications()
{
    removeAllNativeNotifications();
    QAUINotifier &notifier = shared();
    onThreadOf(&notifier, [notifier = QPointer<QAUINotifier>(&notifier)] {
        if (notifier && notifier->m_windows && notifier->m_windows->hasNavigator())
            notifier->m_windows->clearAllErrors(false);
    });
}

void QAUINotifier::removeAllNativeNotifications()
{
    QAUINotifier &notifier = shared();
    // Queued even when already on the notifier's thread, like showNativeNotification(), so calls
    // made from one thread are handled in the order they were made.
    QMetaObject::invokeMethod(
        &notifier,
        [notifier = QPointer<QAUINotifier>(&notifier)] {
            if (notifier)
                notifier->clearAll();
        },
        Qt::QueuedConnection);
}

void QAUINotifier::clearAll()
{
    QList<Entry> withdrawn;
    {
        QMutexLocker locker(&m_stateMutex);
        withdrawn = m_record.values();
        // Nothing of the record is on screen any more: later equal notifications must show.
        m_record.clear();
    }
    // Runs on a copy and without the lock, because closing reaches the desktop service, whose
    // signals lead to handlers that take m_stateMutex. A close signal for one of these entries
    // finds no record and is ignored.
    closeWithdrawn(withdrawn);
}

void QAUINotifier::setupNotificationCenterDelegate()
{
    // Creating the notifier is enough, since its constructor connects the desktop service's
    // signals.
    shared();
}

void QAUINotifier::resetNotifiedOnUpdate()
{
    QAUINotifier &notifier = shared();
    QMutexLocker locker(&notifier.m_stateMutex);
    // Lets doUpdate requests through again; didReceive() sets the flag once the user has answered
    // one.
    notifier.m_notifiedOnUpdate = false;
}

void QAUINotifier::removeNotifications(QAUINotificationCategory category)
{
    shared().removeNotifications(category, std::nullopt);
}

bool QAUINotifier::didHandleNotificationResponse()
{
    return s_didHandleNotificationResponse.load();
}

void QAUINotifier::setDidHandleNotificationResponse(bool handled)
{
    s_didHandleNotificationResponse.store(handled);
}

QAUINotificationPresentation QAUINotifier::presentationOptions(const QString &categoryIdentifier)
{
    const std::optional<QAUINotificationCategory> category =
        QAUINotificationCategories::fromRawValue(categoryIdentifier);
    if (!category)
        return QAUINotificationPresentation::badgeOnly;
    return QAUINotificationCategories::traits(*category).presentation;
}

// MARK: record

QHash<QString, QAUINotifier::RecordedNotification> QAUINotifier::nativeNotificationIDs() const
{
    QMutexLocker locker(&m_stateMutex);
    QHash<QString, RecordedNotification> copy;
    for (auto it = m_record.cbegin(); it != m_record.cend(); ++it)
        copy.insert(it.key(), {it->category, it->title});
    return copy;
}

bool QAUINotifier::notifiedOnUpdate() const
{
    QMutexLocker locker(&m_stateMutex);
    return m_notifiedOnUpdate;
}

std::optional<QString> QAUINotifier::identifierForServerId(quint32 serverId) const
{
    // Entries the server has not answered yet can carry id 0, so looking up 0 would match one of
    // them by accident. The method takes m_stateMutex itself, so callers must not hold it.
    if (serverId == 0)
        return std::nullopt;
    QMutexLocker locker(&m_stateMutex);
    for (auto it = m_record.cbegin(); it != m_record.cend(); ++it) {
        if (it->serverId == serverId)
            return it.key();
    }
    return std::nullopt;
}

void QAUINotifier::removeNotifications(QAUINotificationCategory category,
                                       const std::optional<QString> &excludingIdentifier)
{
    QList<Entry> withdrawn;
    {
        QMutexLocker locker(&m_stateMutex);
        for (auto it = m_record.begin(); it != m_record.end();) {
            // An empty optional differs from every key, so without an exclusion the whole category
            // is withdrawn.
            if (it->category == category && it.key() != excludingIdentifier) {
                withdrawn.append(*it);
                it = m_record.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (withdrawn.isEmpty())
        return;
    // The record is already changed on the caller's thread; only the closing moves over. A
    // delivery timer that fires in between finds no entry and shows nothing.
    onThreadOf(this, [self = QPointer<QAUINotifier>(this), withdrawn] {
        if (self)
            self->closeWithdrawn(withdrawn);
    });
}

void QAUINotifier::closeWithdrawn(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        // Never reached the server (or is taken back before it answered): not shown.
        reportShown(entry.report, false);
        if (entry.pending)
            entry.pending->invalidate();
        // The id can belong to a predecessor still on screen when the entry was to replace it.
        // With id 0 there is nothing to close yet; if the server is just answering, the callback
        // in deliver() closes the notification.
        if (entry.serverId != 0)
            m_desktop->closeNotification(entry.serverId);
    }
}

// MARK: show path

void QAUINotifier::showNativeNotification(const QString &title, const QString &description,
                                          QAUINotificationCategory category)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<QAUINotifier>(this), request = Request{title, description, category}] {
            if (self)
                self->enqueue(request);
        },
        Qt::QueuedConnection);
}

void QAUINotifier::enqueue(Request request)
{
    m_queue.append(std::move(request));
    // A running request picks up the next one itself through finishRequest(), so only an idle
    // queue needs a push.
    if (!m_busy)
        processNext();
}

void QAUINotifier::processNext()
{
    // finishRequest() clears m_busy before its queued call arrives, and enqueue() may start a
    // request in that gap. The late call then finds the queue busy and must do nothing.
    if (m_busy || m_queue.isEmpty())
        return;
    m_busy = true;
    // The taken request is a temporary that ends with this statement, so the asynchronous steps of
    // runRequest() capture copies of it.
    runRequest(m_queue.takeFirst());
}

void QAUINotifier::logShown(const QString &title, bool succeeded)
{
    logweave::uiLogger().info(QStringLiteral("show notification: '") + title +
                              QStringLiteral("'; succeed: ") + boolText(succeeded));
}

void QAUINotifier::reportShown(const std::shared_ptr<ShownReport> &report, bool succeeded)
{
    // The exchange lets just the first caller log. For example, a notification reported as shown
    // and withdrawn a minute later stays logged as succeeded, because the later false is dropped.
    if (report && !report->logged.exchange(true))
        logShown(report->title, succeeded);
}

void QAUINotifier::finishRequest(const Request &request, bool succeeded)
{
    // An accepted request is logged once the server has answered (deliver()).
    if (!succeeded)
        logShown(request.title, false);
    // Each request must come through here once: a path that skipped it would leave m_busy set and
    // stall the queue for good.
    Q_EMIT showRequestFinished(request.title, request.category, succeeded);
    m_busy = false;
    // The next request starts from the event loop, so a long queue never deepens the stack.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<QAUINotifier>(this)] {
            if (self)
                self->processNext();
        },
        Qt::QueuedConnection);
}

void QAUINotifier::runRequest(const Request &request)
{
    const QAUINotificationCategory category = request.category;

    // 1. The notifications switch holds back connection notifications only.
    if (category == QAUINotificationCategory::connecivity && m_daemon &&
        !m_daemon->areNotificationsEnabled()) {
        // Without a daemon link the switch can't be asked, and the request goes on.
        finishRequest(request, false);
        return;
    }

    // 2. Open windows.
    const bool windowOpen = m_windows && (m_windows->isQAUIWindowShown() || m_windows->isFullUIWindowShown());
    // With a window open, a category still passes if it has an action button or if its traits
    // allow it.
    if (windowOpen && !m_actionCategories.contains(category) &&
        !QAUINotificationCategories::traits(category).shownWhileWindowOpen) {
        finishRequest(request, false);
        return;
    }

    // 3. The update flag.
    if (category == QAUINotificationCategory::doUpdate && notifiedOnUpdate()) {
        // Once an update notification has been answered, further ones are refused until
        // resetNotifiedOnUpdate().
        finishRequest(request, false);
        return;
    }

    // 4. Permission: the server must answer within the time limit.
    const quint64 serial = ++m_requestSerial;
    // The timer and the server's reply race, and whichever sets this flag first decides. With a
    // reply after 6000 ms, the timer has already refused the request at 5000 ms, so the reply is
    // logged but neither its capabilities nor its grant are used.
    auto answered = std::make_shared<bool>(false);
    Scheduler::Handle timeout = m_scheduler->scheduleAfter(
        permissionTimeout,
        [this, request, serial, answered] {
            if (*answered || serial != m_requestSerial)
                return;
            *answered = true;
            continueAfterPermission(request, false);
        },
        this);
    // Asked after the timer is set up, so the callback already holds the handle it has to
    // invalidate.
    m_desktop->getCapabilities([self = QPointer<QAUINotifier>(this), request, serial, answered,
                                timeout](std::optional<QStringList> capabilities, QString error) {
        if (!self)
            return;
        if (capabilities)
            logweave::uiLogger().info(QStringLiteral("Notification authorization granted"));
        else if (!self->m_desktop->isAvailable())
            logweave::uiLogger().debug(QStringLiteral("Notification authorization not granted"));
        else
            logweave::uiLogger().warning(
                QStringLiteral("Notification authorization request failed with error: ") + error);
        if (*answered || serial != self->m_requestSerial)
            return;
        *answered = true;
        timeout->invalidate();
        if (capabilities)
            self->m_serverCapabilities = *capabilities;
        // Any reply counts as permission, even an empty capability list; only a missing one
        // refuses.
        self->continueAfterPermission(request, capabilities.has_value());
    });
}

void QAUINotifier::continueAfterPermission(const Request &request, bool granted)
{
    if (!granted) {
        finishRequest(request, false);
        return;
    }
    const QAUINotificationCategory category = request.category;
    const QAUINotificationCategoryTraits &traits = QAUINotificationCategories::traits(category);

    // 5. Identifier.
    QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // 6-10. Duplicates against the record, then acceptance.
    quint64 generation = 0;
    std::shared_ptr<ShownReport> replacedReport;
    {
        // The duplicate search and the insertion share one lock, so no other thread can change the
        // record between them.
        QMutexLocker locker(&m_stateMutex);
        quint32 replacesServerId = 0;
        for (auto it = m_record.cbegin(); it != m_record.cend(); ++it) {
            // Equal means same category and same title; a different description does not make a
            // notification new.
            if (it->category != category || it->title != request.title)
                continue;
            switch (traits.duplicateRule) {
            case QAUINotificationDuplicateRule::showAgain:
                break;
            case QAUINotificationDuplicateRule::replaceRecorded:
                // Reusing the key makes the insert below overwrite the old entry, and its server
                // id is carried over. If the old one is on screen as 42, deliver() asks the server
                // to replace 42; if it was never shown, the id is 0 and a new one appears.
                identifier = it.key();
                replacesServerId = it->serverId;
                if (it->pending)
                    it->pending->invalidate();
                replacedReport = it->report;
                break;
            case QAUINotificationDuplicateRule::showAgainIfConnected:
                // The match is case-sensitive on purpose of the rule: "Connected to X" is shown
                // again, while a repeated "Disconnected" contains only "connected" and is dropped.
                if (!request.title.contains(QStringLiteral("Connected"), Qt::CaseSensitive)) {
                    // finishRequest() emits a signal, and a directly connected slot may call a
                    // method that takes this mutex, such as notifiedOnUpdate().
                    locker.unlock();
                    finishRequest(request, false);
                    return;
                }
                break;
            case QAUINotificationDuplicateRule::drop:
                locker.unlock();
                finishRequest(request, false);
                return;
            }
            // The breaks above leave only the switch; this one ends the search at the first match.
            break;
        }

        // Identifiers can be reused, so the number tells old callbacks from new. If generation 5
        // is replaced by 6 under the same key, a timer or server reply still carrying 5 no longer
        // matches.
        generation = m_nextGeneration++;
        m_record.insert(identifier, Entry{category,
                                          request.title,
                                          request.description,
                                          replacesServerId,
                                          {},
                                          generation,
                                          std::make_shared<ShownReport>(request.title)});
    }
    // A predecessor still waiting for its delay is never shown; one already shown stays logged.
    reportShown(replacedReport, false);

    // 9. Trigger: at once or after the delivery delay (scheduled outside the lock).
    const auto delay = traits.deliveredImmediately ? std::chrono::milliseconds(0) : deliveryDelay;
    Scheduler::Handle timer = m_scheduler->scheduleAfter(
        delay, [this, identifier, generation] { deliver(identifier, generation); }, this);
    {
        QMutexLocker locker(&m_stateMutex);
        auto it = m_record.find(identifier);
        // Another thread may have withdrawn the entry since the lock was released. The handle is
        // kept only if this generation is still recorded and the timer still valid.
        if (it != m_record.end() && it->generation == generation && timer->isValid())
            it->pending = timer;
    }

    // Accepted, not yet shown: the queue doesn't wait for the delivery delay. An equal request
    // handled in those 2 s already meets this entry as a duplicate.
    finishRequest(request, true);

    // 11. Only the newest notification of the category stays.
    if (traits.removesOlderOfCategory)
        removeNotifications(category, identifier);
}

void QAUINotifier::deliver(const QString &identifier, quint64 generation)
{
    const bool frontmost = m_windows && m_windows->isApplicationFrontmost();
    DesktopNotification notification;
    QAUINotificationCategory category;
    std::shared_ptr<ShownReport> report;
    {
        QMutexLocker locker(&m_stateMutex);
        auto it = m_record.find(identifier);
        // Withdrawn or replaced since the timer was set, so there is nothing to show.
        if (it == m_record.end() || it->generation != generation)
            return;
        it->pending.reset();
        category = it->category;
        report = it->report;
        const QAUINotificationCategoryTraits &traits = QAUINotificationCategories::traits(category);
        if (traits.presentation == QAUINotificationPresentation::badgeOnly && frontmost) {
            // Badge only while frontmost: not shown, so it must not hold back later equal ones.
            logweave::uiLogger().info(
                QStringLiteral("notification not presented while the application is frontmost: '") +
                it->title + QStringLiteral("'"));
            m_record.erase(it);
            locker.unlock();
            reportShown(report, false);
            return;
        }
        const QString rawValue = QAUINotificationCategories::rawValue(category);
        notification.appName = GlobalConstants::appProductName();
        notification.desktopEntry = GlobalConstants::appBundleID();
        notification.replacesId = it->serverId;
        notification.summary = it->title;
        notification.body = it->description;
        notification.category = QStringLiteral("x-orvelquadevyse.") + rawValue.toLower();
        // Actions are offered only if the server listed support for them. The button's key is the
        // category's raw value, which is what didReceive() compares the action with.
        if (m_serverCapabilities.contains(DesktopNotifications::actionsCapability())) {
            notification.actions.append({DesktopNotifications::defaultActionKey(), QString()});
            if (m_actionCategories.contains(category))
                notification.actions.append({rawValue, m_actionCategories.value(category)});
        }
    }

    // Sent without the lock, since the reply callback takes it. The generation goes along because
    // the entry can be removed or replaced before the answer comes.
    m_desktop->notify(notification, [self = QPointer<QAUINotifier>(this), identifier, generation,
                                     report](std::optional<quint32> serverId, QString error) {
        if (!self)
            return;
        bool stillWanted = false;
        {
            QMutexLocker locker(&self->m_stateMutex);
            auto it = self->m_record.find(identifier);
            stillWanted = it != self->m_record.end() && it->generation == generation;
            if (stillWanted) {
                // Storing the id lets later signals find the entry. After a failure the entry is
                // erased instead, so it can't hold back an equal notification.
                if (serverId)
                    it->serverId = *serverId;
                else
                    self->m_record.erase(it);
            }
        }
        if (!serverId) {
            logweave::uiLogger().error(QStringLiteral("Notification center failed to send request: ") +
                                       error);
            reportShown(report, false);
            return;
        }
        // Logged as shown even if no longer wanted, unless a withdrawal has already logged the
        // outcome as false.
        reportShown(report, true);
        // Removed or replaced while the server was answering: take it away again.
        if (!stillWanted)
            self->m_desktop->closeNotification(*serverId);
    });
}

// MARK: answers

void QAUINotifier::onActionInvoked(quint32 serverId, const QString &actionKey)
{
    const std::optional<QString> identifier = identifierForServerId(serverId);
    if (!identifier)
        return; // another application's notification, or one already answered
    QString categoryIdentifier;
    {
        QMutexLocker locker(&m_stateMutex);
        categoryIdentifier = QAUINotificationCategories::rawValue(m_record.value(*identifier).category);
    }
    // The service's default key is translated to the response's own identifier; button keys pass
    // through unchanged.
    const QString action = actionKey == DesktopNotifications::defaultActionKey()
                               ? NotificationResponse::defaultActionIdentifier()
                               : actionKey;
    didReceive({*identifier, categoryIdentifier, action});
}

void QAUINotifier::onNotificationClosed(quint32 serverId, quint32 reason)
{
    const std::optional<QString> identifier = identifierForServerId(serverId);
    // Also the normal end after an answer: didReceive() has already removed the entry, so the
    // close signal that follows finds nothing.
    if (!identifier)
        return;
    QAUINotificationCategory category;
    {
        QMutexLocker locker(&m_stateMutex);
        category = m_record.value(*identifier).category;
    }
    // A dismissal counts as an answer only for categories that ask for it, and didReceive() then
    // removes the entry. Every other close just drops the record.
    if (reason == quint32(DesktopNotificationCloseReason::dismissedByUser) &&
        QAUINotificationCategories::traits(category).customDismissAction) {
        didReceive({*identifier, QAUINotificationCategories::rawValue(category),
                    NotificationResponse::dismissActionIdentifier()});
        return;
    }
    // The server no longer holds it: it can neither be replaced nor hold back an equal one.
    QMutexLocker locker(&m_stateMutex);
    m_record.remove(*identifier);
}

void QAUINotifier::didReceive(const NotificationResponse &response)
{
    const std::optional<QAUINotificationCategory> category =
        QAUINotificationCategories::fromRawValue(response.categoryIdentifier);
    if (!category)
        return;
    {
        QMutexLocker locker(&m_stateMutex);
        // Removed before acting, whatever the category, so a second signal for the same
        // notification is ignored.
        m_record.remove(response.identifier);
    }
    const bool hasNavigator = m_windows && m_windows->hasNavigator();
    const QString &action = response.actionIdentifier;

    switch (*category) {
    case QAUINotificationCategory::doUpdate: {
        // "Update Now" installs the offered update: the update window, as the home banner's
        // button opens it (a manual check would find the switch of automatic updates in the way).
        if (hasNavigator)
            m_windows->routeToUpdate();
        // Locked only after the window call. The flag is set even without a navigator, and the
        // return leaves the handled flag as it was.
        QMutexLocker locker(&m_stateMutex);
        m_notifiedOnUpdate = true;
        return;
    }
    case QAUINotificationCategory::doSignin:
        if (m_daemon)
            m_daemon->login();
        break;
    // The button and the dismissal are passed to the daemon as different events; a plain click on
    // the notification calls neither.
    case QAUINotificationCategory::internetQuality:
        if (m_daemon &&
            action == QAUINotificationCategories::rawValue(QAUINotificationCategory::internetQuality))
            m_daemon->handleInternetQualityNotificationIgnored();
        else if (m_daemon && action == NotificationResponse::dismissActionIdentifier())
            m_daemon->handleInternetQualityNotificationDismissed();
        break;
    case QAUINotificationCategory::appManagementBlocked:
        if (m_windows)
            m_windows->openUrl(AppManagementRecoveryConstants::settingsDeepLinkURL());
        break;
    case QAUINotificationCategory::ssoLoginFailed:
    case QAUINotificationCategory::sessionExpired:
        // Handed to the scheduler instead of called here. The navigator is checked when the
        // callback runs, because the windows object may have been reset by then.
        m_scheduler->scheduleAfter(
            std::chrono::milliseconds(0),
            [this] {
                if (m_windows && m_windows->hasNavigator()) {
                    m_windows->openAuthWindow(false);
                    m_windows->moveApplicationWindowToForeground();
                }
            },
            this);
        break;
    case QAUINotificationCategory::sessionExpiring:
        // The button renews the session, a plain click only brings the window forward, and a
        // dismissal does neither.
        if (action == QAUINotificationCategories::rawValue(QAUINotificationCategory::sessionExpiring)) {
            if (m_daemon)
                m_daemon->renewSession();
        } else if (action == NotificationResponse::defaultActionIdentifier()) {
            m_scheduler->scheduleAfter(
                std::chrono::milliseconds(0),
                [this] {
                    if (m_windows && m_windows->hasNavigator())
                        m_windows->moveApplicationWindowToForeground();
                },
                this);
        }
        break;
    default:
        if (m_menuService)
            m_menuService->openStatusBarWindow();
        break;
    }
    setDidHandleNotificationResponse(true);
}

#include "moc_QAUINotifier.cpp"
