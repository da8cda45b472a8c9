#pragma once

#include "platform/animation/LottieAnimation.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// The player's shared cache of animations by resource name. A name is read once: a missing or
// broken resource gives null on every load and is logged only the first time.
class LottieAnimationCache
{
public:
    static LottieAnimationCache &shared();

    // The animation ":/animations/<name>.json" of the application's resources.
    std::shared_ptr<LottieAnimation> animationNamed(const QString &name);
    // Loads from another folder or resource prefix (tests, add-ons).
    std::shared_ptr<LottieAnimation> animationNamed(const QString &name, const QString &directory);

    void clear();

    // The folder of the application's animations in the resource system.
    static QString mainDirectory();

private:
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<LottieAnimation>> m_animations; // null: known to be unusable
};
