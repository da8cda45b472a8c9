/*
 * Runs the dialogue with the daemon behind a quit, sign-out or uninstall prompt. configure asks
 * which flow applies and sets the sub-kind; after its ready callback, confirm sends the user's
 * answer, and handleVerdict acts on the reply or asks for a new code or waiting time through
 * askAgain. Every link callback compares its own copy of m_attempt with the current one, so
 * answers to a prompt that was cancelled, dismissed or configured anew have no effect. m_busy
 * allows one validation at a time, and m_blocked stops confirm altogether. Nothing ends without an
 * accepted verdict.
 */
#include "services/termination/ServiceTerminationController.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/logging/Logger.h"

#include <QPointer>

ServiceTerminationController::ServiceTerminationController(ServiceTerminationLink &link, Actions actions,
                                                           QObject *parent)
    : QObject(parent), m_link(link), m_actions(std::move(actions))
{
}

ServiceTerminationController::~ServiceTerminationController() = default;

// Resets the state left by an earlier prompt, then asks the daemon for its policy. ready runs at
// once for a kind without an action, otherwise when the answer arrives; it is not called if
// another configure, a cancel or a dismissal comes first.
void ServiceTerminationController::configure(ModalViewControllerType kind, std::function<void()> ready)
{
    // The new number makes callbacks that are still pending from earlier prompts stale.
    const quint64 attempt = ++m_attempt;
    m_busy = false;
    m_blocked = false;
    m_unanswered = false;
    forgetCodes();
    m_action = terminationAction(kind);
    if (!m_action) {
        logweave::uiLogger().warning(QStringLiteral("ModalViewController: No termination action for type ") +
                                     modalTypeName(kind));
        if (ready)
            ready();
        return;
    }
    // The answer may arrive after this object is destroyed; the QPointer is null by then.
    QPointer<ServiceTerminationController> self(this);
    m_link.shouldServiceTerminate(
        *m_action, [self, attempt, kind, ready](std::optional<ServiceTerminationDecision> decision) {
            if (!self || attempt != self->m_attempt)
                return;
            if (!decision) {
                // Without the daemon's policy nothing may end; the prompt says the service is
                // not answering and offers only Close.
                logweave::uiLogger().warning(QStringLiteral(
                    "ModalViewController: the daemon did not answer; the prompt says so and nothing ends"));
                // forKind has a value here: only quit, sign-out and uninstall have an action, and
                // these are the kinds with a row in its grid.
                self->m_subType = *ModalSubTypes::forKind(kind, ServiceTerminationFlow::confirmation);
                // With this set confirm returns at once, so the prompt cannot send anything.
                self->m_blocked = true;
                self->m_unanswered = true;
                if (ready)
                    ready();
                return;
            }
            logweave::uiLogger().info(QStringLiteral("ModalViewController: Service termination flow: ") +
                                      QString::number(int(decision->flow)));
            const std::optional<ModalViewControllerSubType> subType =
                ModalSubTypes::forKind(kind, decision->flow);
            if (!subType) {
                // A flow this application cannot honour: the prompt only offers Cancel.
                logweave::uiLogger().warning(
                    QStringLiteral("ModalViewController: Unknown service termination flow; nothing ends"));
                self->m_subType = *ModalSubTypes::forKind(kind, ServiceTerminationFlow::confirmation);
                self->m_blocked = true;
            } else {
                self->m_subType = *subType;
                // The meaning of detail depends on the flow: the confirmation code in one case,
                // the waiting time in the other. A missing code becomes an empty string, while a
                // missing waiting time stays unset.
                if (decision->flow == ServiceTerminationFlow::confirmationCode)
                    self->m_confirmationCode = decision->detail.value_or(QString());
                else if (decision->flow == ServiceTerminationFlow::adminCode)
                    self->m_remainingTime = decision->detail;
            }
            if (ready)
                ready();
        });
}

// Sends one validation request for the current prompt. A call while a request is running, or on a
// blocked prompt, is ignored without a signal.
void ServiceTerminationController::confirm(const QString &enteredCode,
                                           const std::optional<QString> &buttonLabel)
{
    if (m_busy || m_blocked)
        return;
    const std::optional<ServiceTerminationFlow> flow = ModalSubTypes::flowOf(m_subType);
    // Without a flow or an action there is nothing to validate, so the prompt is simply closed.
    if (!flow || !m_action) {
        if (!m_action)
            logweave::uiLogger().warning(
                QStringLiteral("ModalViewController: terminationAction is nil in handleServiceTermination"));
        dismiss();
        return;
    }
    m_busy = true;
    const quint64 attempt = m_attempt;
    // Noted now and carried along, so that the verdict is judged by the prompt the user confirmed.
    const ModalViewControllerSubType noted = m_subType;
    // A plain confirmation has no code, so whatever was entered is left out; the other two flows
    // send it as it is, even when empty.
    const std::optional<QString> code =
        *flow == ServiceTerminationFlow::confirmation ? std::nullopt : std::optional<QString>(enteredCode);
    QPointer<ServiceTerminationController> self(this);
    m_link.validateServiceTermination(
        *flow, code, *m_action,
        [self, attempt, flow = *flow, noted,
         buttonLabel](std::optional<ServiceTerminationValidationResult> result) {
            if (!self)
                return;
            if (attempt != self->m_attempt) {
                logweave::uiLogger().info(
                    QStringLiteral("ModalViewController: the answer to a cancelled prompt is dropped"));
                return;
            }
            // m_action is still set here: only configure changes it, and that would have changed
            // the attempt number too.
            logweave::uiLogger().info(
                QStringLiteral("Terminate service flow = %1, action = %2, controllerType: %3")
                    .arg(int(flow))
                    .arg(int(*self->m_action))
                    .arg(ModalSubTypes::name(noted)));
            self->handleVerdict(result, flow, noted, buttonLabel);
        });
}

// Abandons the prompt without emitting a signal, unlike dismiss. A request already sent is not
// recalled; only its answer is dropped.
void ServiceTerminationController::cancel()
{
    ++m_attempt;
    m_busy = false;
    forgetCodes();
}

// Acts on the pair of verdict and prompt. A pair with no branch of its own leaves the switch and
// ends in the failure report at the bottom.
void ServiceTerminationController::handleVerdict(std::optional<ServiceTerminationValidationResult> verdict,
                                                 ServiceTerminationFlow flow,
                                                 ModalViewControllerSubType noted,
                                                 const std::optional<QString> &buttonLabel)
{
    using R = ServiceTerminationValidationResult;
    if (!verdict) {
        // No verdict is no consent: the prompt stays, says so, and may be tried again or closed.
        logweave::uiLogger().warning(
            QStringLiteral("ModalViewController: the daemon did not answer the validation; nothing ends"));
        m_busy = false;
        Q_EMIT unanswered();
        return;
    }
    const R result = *verdict;
    const bool adminCode = ModalSubTypes::isAdminCode(noted);
    switch (result) {
    case R::accepted:
        // After an accepted verdict m_busy stays set, so a second confirm cannot start the same
        // action again. The codes are cleared and the analytics sent before the action runs.
        if (ModalSubTypes::isSignOut(noted)) {
            forgetCodes();
            m_link.sendAcceptedAnalytics(int(AnalyticsEventType::signOutAccepted), buttonLabel);
            if (m_actions.signOut)
                m_actions.signOut();
            return;
        }
        if (ModalSubTypes::isQuit(noted)) {
            forgetCodes();
            m_link.sendAcceptedAnalytics(int(AnalyticsEventType::quitAccepted), buttonLabel);
            if (m_actions.quit)
                m_actions.quit();
            return;
        }
        if (ModalSubTypes::isUninstall(noted)) {
            forgetCodes();
            const quint64 attempt = m_attempt;
            QPointer<ServiceTerminationController> self(this);
            // A reported error frees the prompt for another try. If the prompt was cancelled in
            // the meantime, the error is neither logged nor emitted.
            m_link.uninstallAgent([self, attempt](const std::optional<QString> &error) {
                if (!self || attempt != self->m_attempt || !error)
                    return; // accepted: the prompt stays busy while the agent is removed
                logweave::uiLogger().error(QStringLiteral("Uninstallation failed. Error: ") + *error);
                self->m_busy = false;
                Q_EMIT self->failed(error);
            });
            return;
        }
        break;
    case R::refused:
        if (ModalSubTypes::isCodeConfirmation(noted)) {
            // A refused code is replaced: the daemon is asked for its current one, which is stored
            // before either signal goes out. m_busy is cleared first, so a slot may already call
            // confirm again.
            askAgain(flow, [this](const std::optional<QString> &detail) {
                m_confirmationCode = detail.value_or(QString());
                m_busy = false;
                Q_EMIT confirmationCodeChanged(m_confirmationCode);
                Q_EMIT codeRefused();
            });
            return;
        }
        if (adminCode) {
            // Still busy until the daemon tells the waiting time: nothing is sent before it.
            Q_EMIT codeRefused();
            askAgain(flow, [this](const std::optional<QString> &detail) {
                m_busy = false;
                // If the daemon names no waiting time, the text 1 stands in, so
                // remainingTimeChanged always carries a value.
                m_remainingTime = detail.value_or(QStringLiteral("1"));
                Q_EMIT remainingTimeChanged(m_remainingTime);
            });
            return;
        }
        break;
    case R::refusedAdminCode:
        if (adminCode) {
            // The prompt is free again at once: the daemon is not asked a second time, and the
            // remaining time stays as it was.
            m_busy = false;
            Q_EMIT codeRefused();
            return;
        }
        break;
    case R::throttled:
        // Here the code is not reported as refused; only the waiting time is refreshed, and the
        // prompt stays busy until it is known.
        if (adminCode) {
            askAgain(flow, [this](const std::optional<QString> &detail) {
                m_busy = false;
                m_remainingTime = detail.value_or(QStringLiteral("1"));
                Q_EMIT remainingTimeChanged(m_remainingTime);
            });
            return;
        }
        break;
    case R::dismiss:
        dismiss();
        return;
    }
    // A verdict outside the table: nothing ends, and the panel says so instead of spinning on.
    logweave::uiLogger().warning(
        QStringLiteral("ModalViewController: Unexpected verdict %1 for %2; nothing ends")
            .arg(int(result))
            .arg(ModalSubTypes::name(noted)));
    m_busy = false;
    Q_EMIT failed(std::nullopt);
}

// Repeats the policy question in the middle of a prompt and hands the new detail to then. The
// callers' lambdas capture a plain this, which holds because then runs only after the checks on
// self and the attempt. m_action must be set.
void ServiceTerminationController::askAgain(ServiceTerminationFlow flow,
                                            std::function<void(const std::optional<QString> &)> then)
{
    const quint64 attempt = m_attempt;
    QPointer<ServiceTerminationController> self(this);
    m_link.shouldServiceTerminate(
        *m_action, [self, attempt, flow, then](std::optional<ServiceTerminationDecision> decision) {
            if (!self || attempt != self->m_attempt)
                return;
            // m_busy is cleared so that the user can try again after the silence.
            if (!decision) {
                self->m_busy = false;
                Q_EMIT self->unanswered();
                return;
            }
            // The daemon has changed its policy since the prompt was shown. The open prompt no
            // longer fits the new flow, so it is closed instead of being updated.
            if (decision->flow != flow) {
                self->dismiss();
                return;
            }
            then(decision->detail);
        });
}

void ServiceTerminationController::dismiss()
{
    // Raised before the signal, so late answers are already stale when the prompt's owner reacts.
    ++m_attempt;
    m_busy = false;
    forgetCodes();
    Q_EMIT dismissRequested();
}

// Clears both values without emitting their change signals.
void ServiceTerminationController::forgetCodes()
{
    m_confirmationCode.clear();
    m_remainingTime.reset();
}

#include "moc_ServiceTerminationController.cpp"
