#include "platform/utilities/NotificationCenter.h"

#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <vector>

struct NotificationCenter::Observer
{
    QString name;
    Callback callback;
    // Held while the callback runs; recursive so a callback may remove itself.
    std::recursive_mutex callMutex;
    std::atomic<bool> removed{false};
    QMetaObject::Connection destroyedConnection;
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    std::map<Token, std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(m_mutex);
        observers.swap(m_observers);
    }
    for (const auto &[token, observer] : observers)
        retire(observer);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: contexts may outlive static destruction.
    static auto *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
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
        token = m_nextToken++;
        m_observers.emplace(token, observer);
    }
    if (context) {
        // Direct: runs in the thread that destroys the context, before it is gone.
        observer->destroyedConnection = QObject::connect(
            context, &QObject::destroyed, context, [this, token] { removeObserver(token); },
            Qt::DirectConnection);
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::shared_ptr<Observer> observer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_observers.find(token);
        if (it == m_observers.end())
            return;
        observer = std::move(it->second);
        m_observers.erase(it);
    }
    retire(observer);
}

void NotificationCenter::retire(const std::shared_ptr<Observer> &observer)
{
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
