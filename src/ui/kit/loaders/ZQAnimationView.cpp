/*
 * Puts one container in the view's layout, then swaps a fresh player widget into it whenever a
 * name is set or a player is missing. setAnimation() and play() both lead to setupAnimationView(),
 * which reads the stored name, so the name has to be set before a player is built for it. The
 * container and the player are held through QPointer and read as null once deleted elsewhere,
 * which is why they are tested before use.
 */
#include "ui/kit/loaders/ZQAnimationView.h"

#include "platform/animation/LottieAnimationCache.h"

#include <QVBoxLayout>

ZQAnimationView::ZQAnimationView(QWidget *parent) : XibView(parent)
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new QWidget(view());
    container->setObjectName(QStringLiteral("animationBgView"));
    layout->addWidget(container);
    m_animationBgView = container;
}

void ZQAnimationView::removeAnimationSubviews()
{
    QWidget *container = animationBgView();
    if (!container)
        return;
    // findChildren() returns a list of its own, so detaching children inside the loop does not
    // disturb it.
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
        // Deletion waits for the event loop, but detaching takes the child out of the container
        // and its layout now, so a new player does not share the space with the old one.
        child->setParent(nullptr);
    }
}

void ZQAnimationView::setupAnimationView()
{
    auto *player = new LottieAnimationView;
    player->setObjectName(QStringLiteral("animationView"));
    m_animationView = player;

    QWidget *container = animationBgView();
    if (!container) {
        // Without its container the view cannot show anything; keep the player owned.
        player->setParent(this);
        player->hide();
        return;
    }
    removeAnimationSubviews();
    auto *layout = qobject_cast<QVBoxLayout *>(container->layout());
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(player);
    player->show();
    player->setAnimation(LottieAnimationCache::shared().animationNamed(m_animationName));
    player->setLoopMode(LottieLoopMode::loop);
}

void ZQAnimationView::setAnimation(const QString &name)
{
    m_animationName = name;
    setupAnimationView();
}

void ZQAnimationView::play()
{
    if (!m_animationView) {
        setupAnimationView();
        return;
    }
    if (!m_animationView->isAnimationPlaying())
        m_animationView->play();
}

void ZQAnimationView::setContentMode(LottieContentMode mode)
{
    if (m_animationView)
        m_animationView->setContentMode(mode);
}

void ZQAnimationView::stop(bool removeView)
{
    if (m_animationView)
        m_animationView->pause();
    if (removeView) {
        removeAnimationSubviews();
        // The pointer is still set here because deletion is deferred. This also reaches a player
        // parented to the view itself for lack of a container.
        if (m_animationView) {
            m_animationView->hide();
            m_animationView->deleteLater();
            m_animationView->setParent(nullptr);
        }
        m_animationView = nullptr;
    }
}

void ZQAnimationView::setVisible(bool visible)
{
    XibView::setVisible(visible);
    // isHidden() is this view's own flag, so a view shown inside a hidden parent still counts as
    // shown.
    if (isHidden())
        stop(true);
    else
        play();
}
