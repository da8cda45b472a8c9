/*
 * Hosts five prebuilt panels and shows the one that m_controllerType selects. A configure call
 * sets that type, the window then calls viewWillAppear() to fill the panel and viewDidAppear() to
 * place the focus, and the panels report back through confirmed() and cancelled(). For termination
 * kinds the flow's answer may change the type later, so each request carries a number that exposes
 * late answers. Results of an attempt come back as signals of the flow, and windowDidHide() ends
 * the round by dropping what is pending.
 */
#include "ui/popovers/ModalViewController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/termination/ServiceTerminationController.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverAppInfoView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverStyle.h"
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"
#include "ui/popovers/PopoverWarningView.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using S = ModalViewControllerSubType;
using namespace std::chrono_literals;

namespace {

// How long the daemon may take to answer before the window shows that it is waiting.
constexpr auto kAnswerGrace = 500ms;

// Builds the state a termination panel is configured with. Quit gives operation 0, sign-out 1 and
// everything else 2, so it should be called for termination kinds only; showCurrentPopoverView()
// checks that first.
PopoverViewStateWrapper stateFor(S type)
{
    const int operation = ModalSubTypes::isQuit(type) ? 0 : ModalSubTypes::isSignOut(type) ? 1 : 2;
    if (ModalSubTypes::isCodeConfirmation(type))
        return PopoverViewStateWrapper::confirmationCode(PopoverConfirmationCodeViewState(operation));
    if (ModalSubTypes::isAdminCode(type))
        return PopoverViewStateWrapper::adminCode(PopoverAdminCodeViewState(operation));
    return PopoverViewStateWrapper::warning(PopoverWarningViewState(operation));
}

} // namespace

ModalViewController::ModalViewController(ServiceTerminationController &flow, linguaset::Localizer &localizer,
                                         Scheduler &scheduler, std::function<void()> hideModalWindow,
                                         QWidget *parent)
    : QWidget(parent), m_flow(flow), m_localizer(localizer), m_scheduler(scheduler),
      m_hideModalWindow(std::move(hideModalWindow))
{
    setObjectName(QStringLiteral("ModalViewController"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_popoverWarningView = new PopoverWarningView(localizer, this);
    m_popoverConfirmationCodeView = new PopoverConfirmationCodeView(localizer, this);
    m_popoverAdminCodeView = new PopoverAdminCodeView(localizer, scheduler, this);
    m_popoverTrustedNetworkPopupView = new PopoverTrustedNetworkPopupView(localizer, this);
    m_popoverAppInfoView = new PopoverAppInfoView(
        localizer, GlobalConstants::appVersion() + QLatin1Char('.') + GlobalConstants::appBuildNumber(),
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the widget at the size hint of its layout. Hidden panels take no room there, so the
    // size follows the panel on show.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *panel :
         {static_cast<QWidget *>(m_popoverWarningView), static_cast<QWidget *>(m_popoverConfirmationCodeView),
          static_cast<QWidget *>(m_popoverAdminCodeView),
          static_cast<QWidget *>(m_popoverTrustedNetworkPopupView),
          static_cast<QWidget *>(m_popoverAppInfoView)}) {
        layout->addWidget(panel);
    }
    for (PopoverView *panel : popoverViews()) {
        // PopoverView is not itself a widget type, hence the cross-cast. All panels start hidden,
        // and showCurrentPopoverView() reveals one.
        dynamic_cast<QWidget *>(panel)->hide();
        panel->setDelegate(this);
    }

    connect(&m_flow, &ServiceTerminationController::confirmationCodeChanged, this,
            [this](const QString &code) { m_popoverConfirmationCodeView->setConfirmationCode(code); });
    // A refusal goes to the code panel in use; with any other type it is ignored.
    connect(&m_flow, &ServiceTerminationController::codeRefused, this, [this] {
        if (ModalSubTypes::isCodeConfirmation(m_controllerType))
            m_popoverConfirmationCodeView->showRefusal();
        else if (ModalSubTypes::isAdminCode(m_controllerType))
            m_popoverAdminCodeView->showRefusal();
    });
    // The admin panel is updated whichever panel is shown, so its waiting time is current when it
    // appears. Selecting the entered code lets the next typing replace it.
    connect(&m_flow, &ServiceTerminationController::remainingTimeChanged, this,
            [this](const std::optional<QString> &seconds) {
                m_popoverAdminCodeView->setRemainingTimeBeforeNextAttmept(seconds);
                m_popoverAdminCodeView->selectEnteredCode();
            });
    // The type check comes first because currentPanel() can be null for other types. A failure
    // without detail gets the generic text.
    connect(&m_flow, &ServiceTerminationController::failed, this,
            [this](const std::optional<QString> &detail) {
                if (ModalSubTypes::isTermination(m_controllerType))
                    currentPanel()->showFailure(detail.value_or(genericErrorText()));
            });
    connect(&m_flow, &ServiceTerminationController::unanswered, this, [this] {
        if (ModalSubTypes::isTermination(m_controllerType))
            currentPanel()->showFailure(m_localizer.text(LocalizationKey::daemonRequestNotAnsweredSubtitle));
    });
    // The flow decides when a termination prompt closes; confirmed() leaves the window open for
    // it.
    connect(&m_flow, &ServiceTerminationController::dismissRequested, this, [this] {
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Dismiss"));
        if (m_hideModalWindow)
            m_hideModalWindow();
    });
}

ModalViewController::~ModalViewController() = default;

QList<PopoverView *> ModalViewController::popoverViews() const
{
    return {m_popoverWarningView, m_popoverConfirmationCodeView, m_popoverAdminCodeView,
            m_popoverTrustedNetworkPopupView, m_popoverAppInfoView};
}

// Null when currentPopoverView() falls back to this controller, so callers test for a termination
// type before using the result.
PopoverView *ModalViewController::currentPanel() const
{
    return dynamic_cast<PopoverView *>(currentPopoverView());
}

// Maps the type to its panel. A new type needs a branch here and in initialFocusWidget(), which
// follows the same cases.
QWidget *ModalViewController::currentPopoverView() const
{
    if (ModalSubTypes::isWarning(m_controllerType))
        return m_popoverWarningView;
    if (ModalSubTypes::isCodeConfirmation(m_controllerType))
        return m_popoverConfirmationCodeView;
    if (ModalSubTypes::isAdminCode(m_controllerType))
        return m_popoverAdminCodeView;
    if (m_controllerType == S::trustedNetworkPopup)
        return m_popoverTrustedNetworkPopupView;
    if (m_controllerType == S::appInfoView)
        return m_popoverAppInfoView;
    // No panel matches: the controller returns itself, which showCurrentPopoverView() recognizes
    // and does not show.
    return const_cast<ModalViewController *>(this);
}

// Takes the first label marked as a title that has text; without one the result is empty.
QString ModalViewController::promptTitle() const
{
    const QWidget *panel = currentPopoverView();
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->property(popoverstyle::titleProperty).toBool() && !label->text().isEmpty())
            return label->text();
    }
    return {};
}

QString ModalViewController::genericErrorText() const
{
    return m_localizer.text(109) + QLatin1Char(' ') + m_localizer.text(110);
}

// Stops the timer and the flow before handing out a new number. If request 3 was waiting, the new
// one is 4, and callbacks that captured 3 no longer match m_request.
quint64 ModalViewController::replaceRequest()
{
    stopGraceTimer();
    m_flow.cancel();
    return ++m_request;
}

// Harmless without a timer, so every path that ends a wait can call it.
void ModalViewController::stopGraceTimer()
{
    if (m_graceTimer)
        m_graceTimer->invalidate();
    m_graceTimer.reset();
}

void ModalViewController::configure(ModalViewControllerType type, std::function<void()> completion)
{
    const quint64 request = replaceRequest();
    if (terminationAction(type)) {
        // The window shows once the daemon has answered, at the panel the answer asks for. An
        // answer later than the grace shows the kind's warning panel busy (Cancel at hand) until
        // it comes.
        m_controllerType = *ModalSubTypes::forKind(type, ServiceTerminationFlow::confirmation);
        m_awaitingAnswer = true;
        // The grace timer and the answer share one completion. Exchanging it for an empty function
        // before the call means it runs at most once, even if showing the window leads back here.
        auto ready = std::make_shared<std::function<void()>>(std::move(completion));
        const auto showOnce = [ready] {
            if (const std::function<void()> show = std::exchange(*ready, {}))
                show();
        };
        QPointer<ModalViewController> self(this);
        // Scheduled before the flow is asked, so even an immediate answer finds a timer to stop.
        // An answer after 300 ms shows its panel directly; one after 800 ms replaces the busy
        // panel shown at 500 ms.
        m_graceTimer = m_scheduler.scheduleAfter(
            kAnswerGrace,
            [self, request, showOnce] {
                // Checks again at firing time: the controller may be gone, the request replaced or
                // the answer already in.
                if (self && request == self->m_request && self->m_awaitingAnswer)
                    showOnce();
            },
            this);
        m_flow.configure(type, [self, request, showOnce] {
            if (!self)
                return;
            // An older request must not touch the type or the timer, which now belong to the newer
            // one.
            if (request != self->m_request) {
                logweave::uiLogger().info(QStringLiteral(
                    "ModalViewController: the answer for a prompt no longer shown is dropped"));
                return;
            }
            self->stopGraceTimer();
            self->m_awaitingAnswer = false;
            self->m_controllerType = self->m_flow.subType();
            // The window is already up, for example with the busy panel. The new panel is filled
            // first, then the window is told to resize, and only then does the focus move.
            if (self->isVisible()) {
                self->viewWillAppear();
                Q_EMIT self->panelChanged();
                self->viewDidAppear();
            } else {
                showOnce();
            }
        });
        return;
    }
    m_awaitingAnswer = false;
    m_controllerType = *ModalSubTypes::forKind(type, ServiceTerminationFlow::confirmation);
    // These kinds need no daemon answer, so a visible window swaps its panel at once and the
    // completion runs within this call.
    if (isVisible())
        showCurrentPopoverView();
    if (completion)
        completion();
}

void ModalViewController::configureTrustedNetwork(std::function<void(ModalUserResponse)> handler,
                                                  std::function<void()> completion)
{
    // Also cancels a termination still waiting, so its late answer cannot take the window from
    // this prompt.
    replaceRequest();
    m_awaitingAnswer = false;
    m_controllerType = S::trustedNetworkPopup;
    if (isVisible())
        showCurrentPopoverView();
    // Replaces an earlier handler without calling it.
    m_onUserResponseReceived = std::move(handler);
    if (completion)
        completion();
}

// Hides every panel before showing one, so two are never visible together. A termination panel is
// configured while still hidden and appears with its texts in place.
void ModalViewController::showCurrentPopoverView()
{
    for (PopoverView *panel : popoverViews())
        dynamic_cast<QWidget *>(panel)->hide();
    QWidget *view = currentPopoverView();
    if (ModalSubTypes::isTermination(m_controllerType))
        currentPanel()->configure(stateFor(m_controllerType));
    if (view != this)
        view->show();
}

void ModalViewController::viewWillAppear()
{
    // Has to come first: it configures the panel, and the code, waiting time and busy or error
    // states below are laid over that.
    showCurrentPopoverView();
    if (ModalSubTypes::isCodeConfirmation(m_controllerType))
        m_popoverConfirmationCodeView->setConfirmationCode(m_flow.confirmationCode());
    else if (ModalSubTypes::isAdminCode(m_controllerType))
        m_popoverAdminCodeView->setRemainingTimeBeforeNextAttmept(m_flow.remainingTimeBeforeNextAttempt());
    // The order is a priority: a pending answer comes before an unanswered request, and that
    // before a blocked one.
    if (ModalSubTypes::isTermination(m_controllerType) && m_awaitingAnswer) {
        // Awaiting the daemon: busy, with Cancel at hand.
        m_popoverWarningView->startLoading();
    } else if (ModalSubTypes::isTermination(m_controllerType) && m_flow.isUnanswered()) {
        // Only the daemon decides; without it the panel says so and offers Close.
        m_popoverWarningView->showServiceNotAnswering();
    } else if (ModalSubTypes::isTermination(m_controllerType) && m_flow.isBlocked()) {
        // The confirm action is blocked and the reason shown, while Cancel still works.
        currentPanel()->setConfirmBlocked(true);
        currentPanel()->showFailure(genericErrorText());
    }
}

QWidget *ModalViewController::initialFocusWidget() const
{
    if (ModalSubTypes::isCodeConfirmation(m_controllerType))
        return m_popoverConfirmationCodeView->enterCodeField();
    if (ModalSubTypes::isAdminCode(m_controllerType))
        return m_popoverAdminCodeView->enterCodeField();
    if (ModalSubTypes::isWarning(m_controllerType))
        return m_popoverWarningView->cancelButton();
    if (m_controllerType == S::trustedNetworkPopup)
        return m_popoverTrustedNetworkPopupView->cancelButton();
    if (m_controllerType == S::appInfoView)
        return m_popoverAppInfoView->okButton();
    return nullptr;
}

void ModalViewController::viewDidAppear()
{
    // Shown, so Return never presses a button the user cannot see has the focus.
    FocusRing::focusByProgram(initialFocusWidget());
}

void ModalViewController::windowDidHide()
{
    // Without this the grace timer could bring the window back after it was hidden.
    stopGraceTimer();
    m_awaitingAnswer = false;
    if (ModalSubTypes::isTermination(m_controllerType))
        m_flow.cancel();
    // The panels live as long as this controller, so a typed code would otherwise reappear at the
    // next show. All are cleared, not just the current one.
    for (PopoverView *panel : popoverViews())
        panel->clearCodes();
}

// The label is the text of the pressed button, and stays unset when the sender is not a button.
void ModalViewController::confirmed(QObject *sender)
{
    std::optional<QString> label;
    if (auto *button = qobject_cast<QAbstractButton *>(sender))
        label = button->text();
    if (m_controllerType == S::trustedNetworkPopup) {
        // The presenter gets its answer before the window is hidden.
        if (m_onUserResponseReceived)
            m_onUserResponseReceived(ModalUserResponse::confirmed);
        if (m_hideModalWindow)
            m_hideModalWindow();
        return;
    }
    if (!ModalSubTypes::isTermination(m_controllerType)) {
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Dismiss"));
        if (m_hideModalWindow)
            m_hideModalWindow();
        return;
    }
    // Hands over the typed code and leaves the window open: the flow's signals then show a refusal
    // or failure, or ask for dismissal.
    m_flow.confirm(currentPanel()->enteredCode(), label);
}

// Escape arrives here with no sender, which logs the label as nil.
void ModalViewController::cancelled(QObject *sender)
{
    std::optional<QString> label;
    if (auto *button = qobject_cast<QAbstractButton *>(sender))
        label = button->text();
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Cancel tapped (label: ") +
                              label.value_or(QStringLiteral("nil")) + QLatin1Char(')'));
    if (ModalSubTypes::isTermination(m_controllerType)) {
        // The timer is stopped before the flow is cancelled, so the busy panel cannot appear for
        // an abandoned request.
        stopGraceTimer();
        m_flow.cancel();
        m_awaitingAnswer = false;
    }
    if (ModalSubTypes::isModalWarning(m_controllerType)) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Controller is modal warning — hiding window"));
        if (m_hideModalWindow)
            m_hideModalWindow();
    }
    // Only the handler is told here; unlike a confirmation, this branch does not hide the window.
    if (m_controllerType == S::trustedNetworkPopup && m_onUserResponseReceived)
        m_onUserResponseReceived(ModalUserResponse::cancelled);
    if (m_controllerType == S::appInfoView && m_hideModalWindow)
        m_hideModalWindow(); // its OK closes it
}

void ModalViewController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_controllerType == S::appInfoView) {
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Dismiss"));
        if (m_hideModalWindow)
            m_hideModalWindow();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ModalViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape counts as Cancel for every kind of panel.
    if (event->key() == Qt::Key_Escape) {
        cancelled(nullptr);
        return;
    }
    // Return presses the focused button, as Space does (the code fields take Return themselves).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QAbstractButton *>(focusWidget());
        // The focused button must belong to this controller, be visible and be enabled, so Return
        // cannot press one on a hidden panel or a blocked confirm. Otherwise the key goes to the
        // base class.
        if (button && isAncestorOf(button) && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
