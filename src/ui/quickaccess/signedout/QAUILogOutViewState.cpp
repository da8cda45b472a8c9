/*
 * Turns the progress of a sign-in into what the signed-out views show, and moves that progress
 * along in time. The two look functions are pure: they build a fresh struct from their arguments,
 * so a caller has to ask again after a change. QAUILogOutProgress holds the state and hands each
 * assignment to its apply callback. Its delayed check is what turns a lasting loader into the
 * reset offer.
 */
#include "ui/quickaccess/signedout/QAUILogOutViewState.h"

#include "shared/LocalizationKey.h"

QString qauilogoutview::name(QAUILogOutViewState state)
{
    switch (state) {
    case QAUILogOutViewState::normal:
        return QStringLiteral("normal");
    case QAUILogOutViewState::loader:
        return QStringLiteral("loader");
    case QAUILogOutViewState::reset:
        return QStringLiteral("reset");
    }
    return QStringLiteral("unknown");
}

qauilogoutview::ClearInstallLook qauilogoutview::clearInstallLook(QAUILogOutViewState state, bool resetHidden,
                                                                  bool recovery)
{
    ClearInstallLook look;
    look.logo = state == QAUILogOutViewState::normal && !recovery;
    look.signInButton = state == QAUILogOutViewState::normal;
    // The loader stays on in the reset state, so the reset control joins it instead of replacing
    // it.
    look.loader = state != QAUILogOutViewState::normal;
    look.resetControl = state == QAUILogOutViewState::reset && !resetHidden;
    return look;
}

qauilogoutview::PrivateAccessLook qauilogoutview::privateAccessLook(QAUILogOutViewState state,
                                                                    bool resetHidden, int resetControlHeight)
{
    PrivateAccessLook look;
    switch (state) {
    case QAUILogOutViewState::normal:
        look.signInButton = true;
        look.descriptionKey = LocalizationKey::privateAccessDescription;
        look.height = privateAccessNormalHeight;
        break;
    case QAUILogOutViewState::loader:
        look.loader = true;
        look.descriptionKey = LocalizationKey::privateAccessDescriptionLoading;
        look.height = privateAccessLoaderHeight;
        break;
    case QAUILogOutViewState::reset:
        look.resetControl = !resetHidden;
        look.descriptionKey = LocalizationKey::privateAccessDescriptionResetButton;
        // With a control 30 high, hiding it gives 145 - 30 = 115; showing it keeps 145.
        look.height = privateAccessResetHeight - (resetHidden ? resetControlHeight : 0);
        break;
    }
    return look;
}

QAUILogOutProgress::QAUILogOutProgress(Scheduler &scheduler, std::function<void(QAUILogOutViewState)> apply)
    : m_scheduler(scheduler), m_apply(std::move(apply))
{
}

QAUILogOutProgress::~QAUILogOutProgress()
{
    // The pending checks capture this, so they must not fire once the object is gone.
    for (const Scheduler::Handle &check : std::as_const(m_checks)) {
        if (check)
            check->invalidate();
    }
}

void QAUILogOutProgress::setState(QAUILogOutViewState state)
{
    // A sign-in that ended takes its pending check along: the next one gets its full delay.
    if (state == QAUILogOutViewState::normal) {
        for (const Scheduler::Handle &check : std::as_const(m_checks)) {
            if (check)
                check->invalidate();
        }
        m_checks.clear();
    }
    // Stored before apply runs, so a callback that reads state() gets the new value.
    m_state = state;
    if (m_apply)
        m_apply(state);
}

void QAUILogOutProgress::showProgressIndicator()
{
    setState(QAUILogOutViewState::loader);
    // Only spent handles go. A check still pending from an earlier start stays, so a second start
    // at 40 seconds does not delay the offer due at 60.
    m_checks.removeIf([](const Scheduler::Handle &check) { return !check || !check->isValid(); });
    m_checks.append(m_scheduler.scheduleAfter(resetButtonPopupDelay, [this] {
        if (m_state == QAUILogOutViewState::loader)
            setState(QAUILogOutViewState::reset);
    }));
}

void QAUILogOutProgress::hideProgressIndicator()
{
    setState(QAUILogOutViewState::normal);
}
