/*
 * Delivers named notifications to registered callbacks and tells count watchers when the number of
 * observers of a name changes. Both kinds are shared Observer entries in maps guarded by m_mutex,
 * with tokens drawn from one counter. Callbacks run on copies of the matching entries after
 * m_mutex is released, so they may call back into the centre. Each entry's own mutex and removed
 * flag then settle the race between a call and a removal.
 */
#include "platform/utilities/NotificationCenter.h"

#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <vector>

// One registration, shared by its map and by the calls under way, so erasing it from the map does
// not destroy a callback that is still running.
struct NotificationCenter::Observer
{
    QString name;
    Callback callback;
    // Held while the callback runs; recursive so a callback may remove itself.
    std::recursive_mutex callMutex;
    // Atomic because retire() sets it without holding callMutex, while a caller reads it under
    // callMutex.
    std::atomic<bool> removed{false};
    QMetaObject::Connection destroyedConnection;
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    // The maps are emptied under the lock but retired outside it: retire() may wait for a callback
    // that itself needs m_mutex.
    std::map<Token, std::shared_ptr<Observer>> observers;
    std::map<Token, std::shared_ptr<Observer>> watchers;
    {
        std::lock_guard lock(m_mutex);
        observers.swap(m_observers);
        watchers.swap(m_countWatchers);
    }
    for (const auto &[token, observer] : observers)
        retire(observer);
    for (const auto &[token, watcher] : watchers)
        retire(watcher);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: contexts may outlive static destruction.
    static auto *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    // The map is ordered by token and tokens only grow, so the copied list keeps registration
    // order. Observers added during the calls are not in it and miss this notification.
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[token, observer] : m_observers) {
            if (observer->name == name)
                targets.push_back(observer);
        }
    }
    for (const auto &observer : targets) {
        std::lock_guard call(observer->callMutex);
        // An observer removed after the list was copied is still in it; this check, made under
        // callMutex, keeps its callback from running.
        if (!observer->removed)
            observer->callback(userInfo);
    }
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, QObject *context,
                                                          Callback callback)
{
    if (!callback)
        return 0;
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->callback = std::move(callback);

    Token token = 0;
    {
        std::lock_guard lock(m_mutex);
        // Tokens start at 1, which leaves 0 free to mean that nothing was registered.
        token = m_nextToken++;
        m_observers.emplace(token, observer);
    }
    if (context) {
        // Direct: runs in the thread that destroys the context, before it is gone.
        observer->destroyedConnection = QObject::connect(
            context, &QObject::destroyed, context, [this, token] { removeObserver(token); },
            Qt::DirectConnection);
    }
    // Called with m_mutex released, as countChanged() locks it again and it is not recursive.
    countChanged(name);
    return token;
}

NotificationCenter::Token NotificationCenter::watchObserverCount(const QString &name, QObject *context,
                                                                 std::function<void(int)> onCountChanged)
{
    if (!onCountChanged)
        return 0;
    auto watcher = std::make_shared<Observer>();
    watcher->name = name;
    // Wraps the count function in the common callback type, so watchers can share Observer and
    // retire(); countChanged() fills in the "count" entry read here.
    watcher->callback = [onCountChanged = std::move(onCountChanged)](const QVariantMap &info) {
        onCountChanged(info.value(QStringLiteral("count")).toInt());
    };
    Token token = 0;
    {
        std::lock_guard lock(m_mutex);
        token = m_nextToken++;
        m_countWatchers.emplace(token, watcher);
    }
    if (context) {
        watcher->destroyedConnection = QObject::connect(
            context, &QObject::destroyed, context, [this, token] { removeObserver(token); },
            Qt::DirectConnection);
    }
    return token;
}

void NotificationCenter::countChanged(const QString &name)
{
    std::vector<std::shared_ptr<Observer>> targets;
    int count = 0;
    {
        // Watchers and observers are read under one lock, so the count belongs to a single moment.
        // Without a watcher of the name the counting is skipped.
        std::lock_guard lock(m_mutex);
        for (const auto &[token, watcher] : m_countWatchers) {
            if (watcher->name == name)
                targets.push_back(watcher);
        }
        if (targets.empty())
            return;
        for (const auto &[token, observer] : m_observers) {
            if (observer->name == name)
                ++count;
        }
    }
    const QVariantMap info{{QStringLiteral("count"), count}};
    for (const auto &watcher : targets) {
        std::lock_guard call(watcher->callMutex);
        if (!watcher->removed)
            watcher->callback(info);
    }
}

void NotificationCenter::removeObserver(Token token)
{
    std::shared_ptr<Observer> observer;
    bool watcher = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_observers.find(token);
        if (it != m_observers.end()) {
            // The pointer is moved out before the erase, so the entry lives on for retire() and
            // for its name below.
            observer = std::move(it->second);
            m_observers.erase(it);
        } else if (auto found = m_countWatchers.find(token); found != m_countWatchers.end()) {
            observer = std::move(found->second);
            m_countWatchers.erase(found);
            watcher = true;
        } else {
            return;
        }
    }
    retire(observer);
    // Watchers are not observers, so removing one changes no count.
    if (!watcher)
        countChanged(observer->name);
}

void NotificationCenter::retire(const std::shared_ptr<Observer> &observer)
{
    // The flag goes up before the wait: a call that gets callMutex later sees it and skips the
    // callback, and one already running is waited for below. On the callback's own thread the
    // recursive mutex is granted at once.
    observer->removed = true;
    QObject::disconnect(observer->destroyedConnection);
    // Wait for a call in progress on another thread.
    std::lock_guard call(observer->callMutex);
}

int NotificationCenter::observerCount(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto &[token, observer] : m_observers) {
        if (observer->name == name)
            ++count;
    }
    return count;
}
