#pragma once

#include "ui/kit/assets/Storyboard.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// Scene factories by storyboard file name and scene identifier. The windows register their
// factories at start-up; the window router instantiates scenes by the identifiers it knows.
// Literal storyboards ("AutoUpdate", "QAUISignOut", "Popover") and nibs ("StatusItemMenu", ...)
// are registered under their file names the same way.
class StoryboardRegistry
{
public:
    using Factory = std::function<QObject *()>;

    static StoryboardRegistry &shared();

    // Replaces an earlier factory of the same scene.
    void registerFactory(const QString &fileName, const QString &identifier, Factory factory);
    void registerFactory(Storyboard storyboard, const QString &identifier, Factory factory);
    void unregisterFactory(const QString &fileName, const QString &identifier);
    bool contains(const QString &fileName, const QString &identifier) const;

    // A new scene object, or null when no factory is registered (logged) or it made nothing.
    QObject *instantiate(const QString &fileName, const QString &identifier) const;

    // The scene as T; when the scene is missing or of another type, the fallback's object
    // (by default a plain new T). A scene of the wrong type is deleted.
    template <class T>
    T *instantiateController(
        const QString &fileName, const QString &identifier,
        const std::function<T *()> &fallback = [] { return new T(); }) const
    {
        QObject *object = instantiate(fileName, identifier);
        if (T *typed = qobject_cast<T *>(object))
            return typed;
        delete object;
        return fallback ? fallback() : nullptr;
    }
    template <class T>
    T *instantiateController(
        Storyboard storyboard, const QString &identifier,
        const std::function<T *()> &fallback = [] { return new T(); }) const
    {
        return instantiateController<T>(storyboardFileName(storyboard), identifier, fallback);
    }

private:
    static QString key(const QString &fileName, const QString &identifier);

    mutable QMutex m_mutex;
    QHash<QString, Factory> m_factories;
};
