#pragma once

#include "services/termination/ModalViewControllerSubType.h"
#include "services/termination/ServiceTerminationLink.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The road of quit, sign-out and uninstall: asks the daemon which confirmation the organisation
// wants, sends what the user typed for validation and acts only on the daemon's verdict. It never
// compares a code itself, and it forgets the codes once the prompt is done. A verdict that arrives
// after Cancel (or after the prompt was opened again) is dropped. Main thread.
class ServiceTerminationController : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> quit;    // the user-approved quit
        std::function<void()> signOut; // the user-initiated sign-out
    };

    ServiceTerminationController(ServiceTerminationLink &link, Actions actions, QObject *parent = nullptr);
    ~ServiceTerminationController() override;

    // Asks the daemon for a quit, sign-out or uninstall prompt; ready runs once the daemon has
    // answered, or once it is clear that it does not answer (no link, an error, or no reply
    // within the link's time-out): the prompt then only says so and offers no confirmation.
    // Any earlier attempt is dropped.
    void configure(ModalViewControllerType kind, std::function<void()> ready);
    // The user confirmed with what the panel holds (ignored for the plain warning). Ignored while
    // a validation is pending or when the prompt is blocked.
    void confirm(const QString &enteredCode, const std::optional<QString> &buttonLabel);
    // The user cancelled: a pending answer is dropped and the codes are forgotten.
    void cancel();

    ModalViewControllerSubType subType() const { return m_subType; }
    std::optional<ServiceTerminationAction> action() const { return m_action; }
    // The code the daemon issued for the confirmation-code prompt ("" when none).
    QString confirmationCode() const { return m_confirmationCode; }
    // The daemon's seconds to wait before the next administrator attempt, as it sent them.
    std::optional<QString> remainingTimeBeforeNextAttempt() const { return m_remainingTime; }
    bool isBusy() const { return m_busy; }
    // The daemon named a flow this application does not know, or did not answer: nothing can
    // be confirmed.
    bool isBlocked() const { return m_blocked; }
    // The daemon did not answer the set-up: the prompt tells the user the service is not answering.
    bool isUnanswered() const { return m_unanswered; }

Q_SIGNALS:
    // A refused code came with a fresh one (shown before codeRefused).
    void confirmationCodeChanged(const QString &code);
    // The daemon refused the typed code: the panel shows its error line.
    void codeRefused();
    // A new waiting time for the administrator prompt.
    void remainingTimeChanged(const std::optional<QString> &seconds);
    // The attempt failed without a verdict on the code; detail is the daemon's error, if any.
    void failed(const std::optional<QString> &detail);
    // The daemon did not answer a step of an open prompt (validation or a fresh code).
    void unanswered();
    // The prompt is to close.
    void dismissRequested();

private:
    void handleVerdict(std::optional<ServiceTerminationValidationResult> result, ServiceTerminationFlow flow,
                       ModalViewControllerSubType noted, const std::optional<QString> &buttonLabel);
    // Asks the daemon again after a refusal; same flow: then(detail); another flow: dismiss.
    void askAgain(ServiceTerminationFlow flow, std::function<void(const std::optional<QString> &)> then);
    void dismiss();
    void forgetCodes();

    ServiceTerminationLink &m_link;
    Actions m_actions;
    ModalViewControllerSubType m_subType = ModalViewControllerSubType::warningQuit;
    std::optional<ServiceTerminationAction> m_action;
    QString m_confirmationCode;
    std::optional<QString> m_remainingTime;
    quint64 m_attempt = 0;
    bool m_busy = false;
    bool m_blocked = false;
    bool m_unanswered = false;
};
