#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// In-process notification centre. Observers register for a name; post() calls every
// observer of that name synchronously on the posting thread, in registration order.
// Thread-safe: any thread may post, add or remove observers, also from inside a callback.
// An observer with a context is removed when the context is destroyed. Removal waits for a
// call of that observer running on another thread to finish, so once removeObserver()
// returns (or the context is gone) the callback is never entered again. So a callback must not
// block on the thread that destroys its context (e.g. a blocking queued call to it).
class NotificationCenter
{
public:
    using Token = quint64;
    using Callback = std::function<void(const QVariantMap &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The process-wide centre.
    static NotificationCenter &defaultCenter();

    void post(const QString &name, const QVariantMap &userInfo = {});

    // Returns a token for removeObserver(); 0 when the callback is empty.
    // context may be null: the observer then stays until removed.
    Token addObserver(const QString &name, QObject *context, Callback callback);
    // Unknown or already removed tokens are ignored.
    void removeObserver(Token token);

    int observerCount(const QString &name) const;

    // Calls onCountChanged with the number of observers of `name` after each addition or removal
    // of one, on the thread that made it, outside the centre's lock: a producer can run only while
    // someone listens. Removed with removeObserver() or with its context.
    Token watchObserverCount(const QString &name, QObject *context, std::function<void(int)> onCountChanged);

private:
    struct Observer;
    void retire(const std::shared_ptr<Observer> &observer);
    void countChanged(const QString &name);

    mutable std::mutex m_mutex;
    std::map<Token, std::shared_ptr<Observer>> m_observers;
    // Count watchers: Observer entries whose callback takes the count.
    std::map<Token, std::shared_ptr<Observer>> m_countWatchers;
    Token m_nextToken = 1;
};
