/*
 * Keeps scene factories in one hash, keyed by file name and identifier, and builds scenes from
 * them on request. Each access to the hash takes the mutex, while the factory itself runs after
 * its release. An unknown scene is logged and gives null, on which instantiateController() turns
 * to its fallback.
 */
#include "ui/kit/assets/StoryboardRegistry.h"

#include "platform/logging/Logger.h"

StoryboardRegistry &StoryboardRegistry::shared()
{
    static StoryboardRegistry registry;
    return registry;
}

QString StoryboardRegistry::key(const QString &fileName, const QString &identifier)
{
    return fileName + u'/' + identifier;
}

void StoryboardRegistry::registerFactory(const QString &fileName, const QString &identifier, Factory factory)
{
    QMutexLocker lock(&m_mutex);
    // An empty factory removes the entry, so a stored one can be called and contains() does not
    // report a scene that cannot be built.
    if (factory)
        m_factories.insert(key(fileName, identifier), std::move(factory));
    else
        m_factories.remove(key(fileName, identifier));
}

void StoryboardRegistry::registerFactory(Storyboard storyboard, const QString &identifier, Factory factory)
{
    registerFactory(storyboardFileName(storyboard), identifier, std::move(factory));
}

void StoryboardRegistry::unregisterFactory(const QString &fileName, const QString &identifier)
{
    QMutexLocker lock(&m_mutex);
    m_factories.remove(key(fileName, identifier));
}

bool StoryboardRegistry::contains(const QString &fileName, const QString &identifier) const
{
    QMutexLocker lock(&m_mutex);
    return m_factories.contains(key(fileName, identifier));
}

QObject *StoryboardRegistry::instantiate(const QString &fileName, const QString &identifier) const
{
    Factory factory;
    {
        QMutexLocker lock(&m_mutex);
        // An unknown key gives an empty function. The copy stays callable even if another thread
        // unregisters the scene before it runs.
        factory = m_factories.value(key(fileName, identifier));
    }
    if (!factory) {
        logweave::uiLogger().warning(QStringLiteral("Storyboard: no scene \"") + identifier +
                                     QStringLiteral("\" in \"") + fileName + QStringLiteral("\""));
        return nullptr;
    }
    // Called outside the lock: a factory may instantiate other scenes.
    return factory();
}
