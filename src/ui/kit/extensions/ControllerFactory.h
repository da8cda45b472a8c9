#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// Builds controllers by storyboard and identifier, in place of loading interface files.
class ControllerFactory
{
public:
    using Factory = std::function<QObject *()>;

    static ControllerFactory &shared();

    void registerController(const QString &storyboard, const QString &identifier, Factory factory);
    bool contains(const QString &storyboard, const QString &identifier) const;
    // A new object from the registered factory; nullptr when none is registered.
    QObject *make(const QString &storyboard, const QString &identifier) const;

    // The registered controller when it is a T; otherwise (none, or another class) fallback's.
    template <typename T>
    T *instantiateController(
        const QString &storyboard, const QString &identifier,
        const std::function<T *()> &fallback = &ControllerFactory::defaultControllerFallback<T>) const
    {
        QObject *made = make(storyboard, identifier);
        if (T *typed = qobject_cast<T *>(made))
            return typed;
        delete made;
        return fallback ? fallback() : nullptr;
    }

    // A new T made with its plain constructor.
    template <typename T> static T *defaultControllerFallback() { return new T(); }

private:
    QHash<QString, Factory> m_factories;
};
