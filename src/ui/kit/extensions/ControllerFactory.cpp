/*
 * Keeps one process-wide table of factory functions under "storyboard/identifier" keys.
 * Controllers are registered first and then made by the same pair of names.
 */
#include "ui/kit/extensions/ControllerFactory.h"

namespace {
QString keyOf(const QString &storyboard, const QString &identifier)
{
    return storyboard + u'/' + identifier;
}
} // namespace

ControllerFactory &ControllerFactory::shared()
{
    static ControllerFactory factory;
    return factory;
}

void ControllerFactory::registerController(const QString &storyboard, const QString &identifier,
                                           Factory factory)
{
    // Registering the same pair again replaces the earlier factory.
    m_factories.insert(keyOf(storyboard, identifier), std::move(factory));
}

bool ControllerFactory::contains(const QString &storyboard, const QString &identifier) const
{
    return m_factories.contains(keyOf(storyboard, identifier));
}

QObject *ControllerFactory::make(const QString &storyboard, const QString &identifier) const
{
    const auto it = m_factories.constFind(keyOf(storyboard, identifier));
    // An empty function counts as none here, because calling it would throw; contains() still
    // reports its key.
    if (it == m_factories.cend() || !*it)
        return nullptr;
    return (*it)();
}
