/*
 * Loads animations by name and keeps each result, including failures, under its full path. A
 * request looks in the table, loads without holding the lock when nothing is there, then looks
 * again before inserting.
 */
#include "platform/animation/LottieAnimationCache.h"

#include "platform/logging/Logger.h"

#include <QFile>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initLottieAnimationResources()
{
    Q_INIT_RESOURCE(lottie_animations);
}

LottieAnimationCache &LottieAnimationCache::shared()
{
    static std::once_flag once;
    // Registers the compiled-in resources before the cache is handed out, so lookups through
    // shared() find their files.
    std::call_once(once, [] { initLottieAnimationResources(); });
    static LottieAnimationCache cache;
    return cache;
}

QString LottieAnimationCache::mainDirectory()
{
    return QStringLiteral(":/animations");
}

std::shared_ptr<LottieAnimation> LottieAnimationCache::animationNamed(const QString &name)
{
    return animationNamed(name, mainDirectory());
}

std::shared_ptr<LottieAnimation> LottieAnimationCache::animationNamed(const QString &name,
                                                                      const QString &directory)
{
    // The directory is part of the key, so equal names in two directories have separate entries.
    const QString path = directory + u'/' + name + u".json";
    {
        // The lock covers only the lookup; reading and parsing a file does not hold up other
        // threads.
        QMutexLocker lock(&m_mutex);
        const auto it = m_animations.constFind(path);
        if (it != m_animations.constEnd())
            return *it;
    }

    std::shared_ptr<LottieAnimation> animation;
    QString error;
    // A slash is refused so that a name cannot reach into another folder.
    if (name.isEmpty() || name.contains(u'/')) {
        error = QStringLiteral("invalid name");
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            error = QStringLiteral("not found");
        else
            animation = LottieAnimation::fromData(file.readAll(), path, &error);
    }

    QMutexLocker lock(&m_mutex);
    // Another thread may have loaded the same path meanwhile. Its entry wins, so both callers
    // share one animation, and a failure is not logged twice.
    const auto it = m_animations.constFind(path);
    if (it != m_animations.constEnd())
        return *it;
    if (!animation)
        logweave::uiLogger().error(QStringLiteral("Animation \"") + name +
                                   QStringLiteral("\" cannot be shown: ") + error);
    m_animations.insert(path, animation);
    return animation;
}

// Animations already handed out live on through their shared pointers; later requests read the
// files again.
void LottieAnimationCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_animations.clear();
}
