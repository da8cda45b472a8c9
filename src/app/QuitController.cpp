/*
 * Turns a quit request into an offer to quit, a question to the daemon or the end of the process.
 * quit() moves the request to the controller's thread and stores its reason, and
 * terminationRequested() uses that reason up. A confirmed quit only starts the daemon request
 * there; onDaemonAnswer() later stores the forced reason and goes through terminationRequested()
 * again to reach terminateNow(). The request number lets just one of the answer and the time limit
 * act, and m_terminated keeps the ending from running twice.
 */
#include "app/QuitController.h"

#include "app/interfaces/AppDaemonLink.h"
#include "app/interfaces/AppNavigatorUIProtocol.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/Logger.h"
#include "shared/MainQueue.h"
#include "shared/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

QuitController::QuitController(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    // These four are filled in here, so the other methods use them without a null check; link,
    // navigator and willTerminate may stay empty and are tested where they are used.
    if (!m_c.scheduler)
        m_c.scheduler = &Scheduler::main();
    if (!m_c.defaults)
        m_c.defaults = &UserDefaults::standard();
    if (!m_c.postToMain)
        m_c.postToMain = [](std::function<void()> work) { runOnMain(0, std::move(work)); };
    if (!m_c.exitProcess)
        m_c.exitProcess = [] { QCoreApplication::exit(0); };
}

AppNavigatorUIProtocol *QuitController::navigator() const
{
    return m_c.navigator ? m_c.navigator() : nullptr;
}

void QuitController::quit(AppQuitReason reason)
{
    // The reason and the request number are plain members without a lock, so another thread only
    // posts the call; the QPointer turns it into nothing if the controller has gone by then.
    if (QThread::currentThread() != thread()) {
        QPointer<QuitController> self(this);
        m_c.postToMain([self, reason] {
            if (self)
                self->quit(reason);
        });
        return;
    }
    if (reason == AppQuitReason::normal) {
        QPointer<QuitController> self(this);
        m_c.scheduler->scheduleAfter(
            exitTabDelay,
            [self] {
                // The navigator is looked up when the delay ends, not when the quit was asked for,
                // so one that has gone meanwhile is skipped.
                if (self && self->navigator())
                    self->navigator()->selectExitTab();
            },
            this);
        return;
    }
    m_reason = reason;
    terminationRequested(false);
}

bool QuitController::terminationRequested(bool systemQuit)
{
    // After terminateNow() a further request is answered with yes, without closing windows or
    // saving settings again.
    if (m_terminated)
        return true;
    if (AppNavigatorUIProtocol *nav = navigator())
        nav->closeCurrentWindow();
    auto &log = logweave::uiLogger();
    log.info(QStringLiteral("AppDelegate: App should terminate with reason: ") + appQuitReasonName(m_reason));

    switch (m_reason) {
    case AppQuitReason::userApproved: {
        log.info(QStringLiteral("AppDelegate: applicationShouldTerminate -> userApproved"));
        log.info(QStringLiteral("AppDelegate: Launch quit processing..."));
        // The new number makes an earlier request stale: if request 1 still waits when request 2
        // starts, its answer and its time limit carry 1, no longer match and are dropped.
        const quint64 request = ++m_daemonRequest;
        QPointer<QuitController> self(this);
        // Used up before the wait starts, so a termination request that comes in meanwhile counts
        // as a plain one and does not ask the daemon again.
        m_reason = AppQuitReason::normal;
        // The daemon may never answer: close anyway once the limit passes.
        m_answerLimit = m_c.scheduler->scheduleAfter(
            daemonAnswerLimit,
            [self, request] {
                if (self)
                    self->onDaemonAnswer(false, request);
            },
            this);
        // Without a link nobody answers, and the time limit alone carries the quit on.
        if (m_c.link) {
            // Copied so that the answer, on whatever thread it comes, needs nothing from the
            // controller; self is looked at only in the posted work.
            auto post = m_c.postToMain;
            m_c.link->requestDaemonToTerminate([self, request, post](bool accepted) {
                post([self, request, accepted] {
                    if (self)
                        self->onDaemonAnswer(accepted, request);
                });
            });
        }
        return false;
    }
    case AppQuitReason::forced:
        m_reason = AppQuitReason::normal;
        terminateNow();
        return true;
    case AppQuitReason::normal:
        m_reason = AppQuitReason::normal;
        if (!systemQuit)
            return false;
        terminateNow();
        return true;
    }
    return false;
}

void QuitController::onDaemonAnswer(bool accepted, quint64 request)
{
    // Only the first answer (or the time limit) to the latest request counts.
    if (request != m_daemonRequest || m_terminated)
        return;
    // Spends the request: with request 1 answered the number becomes 2, so a second answer or the
    // time limit, still carrying 1, stops at the check above.
    ++m_daemonRequest;
    if (m_answerLimit)
        m_answerLimit->invalidate();
    auto &log = logweave::uiLogger();
    if (accepted)
        log.info(QStringLiteral(
            "AppDelegate: Daemon termination request accepted; closing UI before teardown completes"));
    else
        log.warning(QStringLiteral(
            "AppDelegate: Daemon termination request not acknowledged; closing UI with teardown "
            "status unknown"));
    // The forced reason makes the next terminationRequested() end the process; the zero delay lets
    // the current callback, perhaps the time limit's own, return first.
    m_reason = AppQuitReason::forced;
    log.info(QStringLiteral("AppDelegate: Perform close UI"));
    QPointer<QuitController> self(this);
    m_c.scheduler->scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (self)
                self->terminationRequested(false);
        },
        this);
}

void QuitController::terminateNow()
{
    // Recorded before synchronize(), which would otherwise write the file without it.
    const bool willReconnect = m_c.link && m_c.link->isLoggedIn();
    if (willReconnect)
        m_c.defaults->setBool(SettingsUserDefaults::appWillReconnect, true);
    // Everything this run stored reaches the file before the process ends.
    if (!m_c.defaults->synchronize()) {
        const QStringList lost = m_c.defaults->pendingKeys();
        logweave::uiLogger().warning(
            QStringLiteral("AppDelegate: settings could not be written to disk before quitting") +
            (lost.isEmpty()
                 ? QStringLiteral(": ")
                 : QStringLiteral(" (") + lost.join(QStringLiteral(", ")) +
                       (lost.size() == 1 ? QStringLiteral(" is lost): ") : QStringLiteral(" are lost): "))) +
            m_c.defaults->filePath());
    }
    // Set before the signal, so that a slot asking for termination again gets the early yes and
    // not a second ending.
    m_terminated = true;
    Q_EMIT terminating();
    if (m_c.willTerminate)
        m_c.willTerminate();
    logweave::uiLogger().info(QStringLiteral("applicationWillTerminate complitely finished."));
    // Last, after the listeners and willTerminate have run. The default only tells the event loop
    // to return, so the callers still get their result.
    m_c.exitProcess();
}
