/*
 * Shows the signed-out window's banners above a sign-in button. m_list decides which banners exist
 * and the widgets follow it: showNotifications() merges the new entries, drops the old widgets and
 * creates one per listed entry, while clearNotifications() empties the list and removes the
 * widgets, fading them if asked. Fades in both directions run through animate(), which sets the
 * opacity from scheduler callbacks and the monotonic clock. They hold the widgets by QPointer,
 * since one may be deleted while a fade still refers to it.
 */
#include "ui/quickaccess/signedout/QAUIErrorView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QHash>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// One step about every 16 ms gives some 60 frames a second.
constexpr auto frameInterval = 16ms;

} // namespace

QAUIErrorView::QAUIErrorView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context), m_mainStackView(new QVBoxLayout),
      m_notifications(new QWidget), m_notificationsStack(new QVBoxLayout(m_notifications)),
      m_buttonRow(new QHBoxLayout),
      m_signinButton(qauisignedout::makeSignInButton(QStringLiteral("signinButton")))
{
    setObjectName(QStringLiteral("QAUIErrorView"));
    m_mainStackView->setContentsMargins(0, 12, 0, 16);
    m_mainStackView->setSpacing(12);
    view()->setLayout(m_mainStackView);
    m_notifications->setObjectName(QStringLiteral("notificationsStackView"));
    m_notificationsStack->setContentsMargins(0, 0, 0, 0);
    m_notificationsStack->setSpacing(8);
    m_mainStackView->addWidget(m_notifications);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->addWidget(m_signinButton);
    m_mainStackView->addLayout(m_buttonRow);
    connect(m_signinButton, &QAbstractButton::clicked, this, &QAUIErrorView::signinTap);
    setupSignInButtonTitle();
}

QAUIErrorView::~QAUIErrorView()
{
    // Fades may still be pending, and their callbacks reach into this object, so they are stopped
    // before its members go.
    for (const Scheduler::Handle &animation : std::as_const(m_animations)) {
        if (animation)
            animation->invalidate();
    }
}

QList<QAUINotificationView *> QAUIErrorView::notificationViews() const
{
    QList<QAUINotificationView *> views;
    for (int i = 0; i < m_notificationsStack->count(); ++i) {
        // A layout item without a widget, such as a spacer, yields null here and is skipped.
        if (auto *banner = qobject_cast<QAUINotificationView *>(m_notificationsStack->itemAt(i)->widget()))
            views.append(banner);
    }
    return views;
}

void QAUIErrorView::setShouldShowSignInButton(bool show)
{
    m_shouldShowSignInButton = show;
    m_signinButton->setHidden(!show);
}

QMargins QAUIErrorView::notificationInsets() const
{
    return m_notificationsStack->contentsMargins();
}

void QAUIErrorView::setNotificationInsets(const QMargins &insets)
{
    m_notificationsStack->setContentsMargins(insets);
    // The button follows the banners' side margins.
    m_buttonRow->setContentsMargins(insets.left(), 0, insets.right(), 0);
}

void QAUIErrorView::setupSignInButtonTitle()
{
    qauisignedout::setButtonTitle(m_signinButton,
                                  m_context.localizer.text(LocalizationKey::signInButtonTitle));
}

void QAUIErrorView::updateLocale()
{
    setupSignInButtonTitle();
}

void QAUIErrorView::signinTap()
{
    if (m_signInDelegate)
        m_signInDelegate->onSignInTap();
}

void QAUIErrorView::showNotifications(const QList<QAUINotificationParameters> &notifications, bool animated)
{
    m_list.show(notifications);
    logweave::uiLogger().info(QStringLiteral("Show Notifications for error received in ErrorView"));
    // The old widgets are collected before new ones are added, so removeViews() takes just those.
    // Banners still fading out from an earlier clear are in the stack too and go at once.
    // Rebuilding all of them, repeats included, keeps the widget order equal to the list order.
    QList<QPointer<QAUINotificationView>> shown;
    for (QAUINotificationView *banner : notificationViews())
        shown.append(banner);
    removeViews(shown);
    addNotificationViews(animated);
}

void QAUIErrorView::clearNotifications(bool animated)
{
    // The list empties at once even if the widgets still fade, so the same banner arriving
    // meanwhile is not taken for a duplicate.
    m_list.clear();
    removeNotificationViews(animated);
}

void QAUIErrorView::addNotificationViews(bool animated)
{
    QList<QPointer<QAUINotificationView>> added;
    for (const QAUINotificationParameters &notification : m_list.notifications()) {
        auto *banner = new QAUINotificationView(m_notifications);
        banner->configure(notification);
        m_notificationsStack->addWidget(banner);
        banner->show();
        added.append(banner);
    }
    if (!animated)
        return;
    // Has to come before animate(), which takes each banner's present opacity as the start of its
    // fade.
    for (const QPointer<QAUINotificationView> &banner : std::as_const(added))
        banner->setAlphaValue(0);
    animate(added, 1, {});
}

void QAUIErrorView::removeNotificationViews(bool animated)
{
    QList<QPointer<QAUINotificationView>> faded;
    for (QAUINotificationView *banner : notificationViews())
        faded.append(banner);
    if (!animated) {
        removeViews(faded);
        return;
    }
    // Only what fades goes: a banner shown during the fade stays.
    animate(faded, 0, [this, faded] { removeViews(faded); });
}

void QAUIErrorView::removeViews(const QList<QPointer<QAUINotificationView>> &views)
{
    for (const QPointer<QAUINotificationView> &banner : views) {
        // Null when the widget was deleted in the meantime, for example after showNotifications()
        // replaced it during a fade.
        if (!banner)
            continue;
        // Leaving the layout at once means notificationViews() no longer finds the banner;
        // deleteLater() keeps the object valid for code still on the call stack.
        m_notificationsStack->removeWidget(banner);
        banner->hide();
        banner->deleteLater();
    }
}

void QAUIErrorView::animate(const QList<QPointer<QAUINotificationView>> &views, double to,
                            std::function<void()> completion)
{
    // Recording the start values lets a fade begin from partial opacity without a jump: from 0.4
    // to 0, half progress gives 0.4 + (0 - 0.4) * 0.5 = 0.2. The raw pointers serve as keys only,
    // looked up after the matching QPointer has proved non-null.
    QHash<QAUINotificationView *, double> from;
    for (const QPointer<QAUINotificationView> &banner : views) {
        if (banner)
            from.insert(banner, banner->alphaValue());
    }
    const std::chrono::milliseconds start = m_context.clock.monotonic();
    const auto step = [views, from, to](double progress) {
        for (const QPointer<QAUINotificationView> &banner : views) {
            if (banner)
                banner->setAlphaValue(from.value(banner, 1.0) + (to - from.value(banner, 1.0)) * progress);
        }
    };
    Scheduler::Handle frames = m_context.scheduler.scheduleRepeating(
        frameInterval,
        [this, step, start] {
            const double elapsed = double((m_context.clock.monotonic() - start).count());
            // Progress follows elapsed time, not the number of ticks, so late frames do not
            // stretch the fade; the cap holds a tick past the end at 1.0.
            step(std::min(1.0, elapsed / double(animationDuration.count())));
        },
        this);
    Scheduler::Handle end = m_context.scheduler.scheduleAfter(
        animationDuration,
        [step, frames, completion = std::move(completion)] {
            // The frames stop first so that no later tick follows the final step. That step makes
            // the end value exact whatever the last frame reached, and the completion, which may
            // remove the views, runs after it.
            frames->invalidate();
            step(1.0);
            if (completion)
                completion();
        },
        this);
    // Handles that no longer report valid are dropped before the new pair joins, so the list need
    // not grow with each fade; the destructor works through what remains.
    m_animations.removeIf([](const Scheduler::Handle &handle) { return !handle || !handle->isValid(); });
    m_animations << frames << end;
}
