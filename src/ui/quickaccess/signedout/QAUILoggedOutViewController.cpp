/*
 * Builds the signed-out window and connects its views to the state machine. Sign-in taps arrive
 * here as delegate calls, go to the machine, and come back through the callback given to it, which
 * starts the login. Height requests from the views also arrive here and are applied to the view
 * that asked. Each show event lays the panes out again and refreshes what may have changed while
 * the window was hidden.
 */
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"

#include "platform/logging/Logger.h"
#include "services/quickaccess/QAUILoggedOutActions.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/QAUIPanelHeader.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/quickaccess/signedout/QAUIStatusLogOutSWGView.h"
#include "ui/quickaccess/signedout/QAUISWGLogOutView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The machine copies the three view pointers, so m_machine has to stay declared after them in the
// class: members are initialised in declaration order.
QAUILoggedOutViewController::QAUILoggedOutViewController(QAUISectionContext &context, QWidget *parent)
    : NSViewControllerBase(ViewContext{context.localizer}, parent), m_context(context),
      m_maximizeButton(new NSButtonWithHandCursor), m_loggedOutView(new QAUIStatusLoggedOutView(context)),
      m_tenantAwarenessView(new QAUISWGLogOutView(context)), m_errorView(new QAUIErrorView(context)),
      m_machine({m_loggedOutView, m_tenantAwarenessView, m_errorView}, [this] {
          // Without an actions object the tap still clears the banners and resets the state, but
          // no login starts.
          if (!m_context.loggedOutActions)
              return;
          // The re-login reset has to come before login(), so that the login starts from the reset
          // state.
          m_context.loggedOutActions->resetSSOReLogin();
          m_context.loggedOutActions->login();
      })
{
    setObjectName(QStringLiteral("QAUILoggedOutViewController"));
    setFixedWidth(qauisignedout::panelWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeQAUIPanelHeader(m_maximizeButton));
    layout->addWidget(m_loggedOutView);
    layout->addWidget(m_tenantAwarenessView);
    auto *banners = new QVBoxLayout;
    banners->setContentsMargins(0, 0, 0, 0);
    banners->addWidget(m_errorView);
    // Until this call the nested layout has no parent widget; adding it also makes the banner view
    // a child of this controller.
    layout->addLayout(banners);
    connect(m_maximizeButton, &QAbstractButton::clicked, this,
            &QAUILoggedOutViewController::maximizeButtonTap);
    // Qt wants both widgets of a tab order in the same window, so this follows the layout calls
    // that give them their parents.
    setTabOrder(m_maximizeButton, m_loggedOutView);
    m_machine.setupVisibleViews();
    // Set before the constraints, so that a height requested while fitting finds this controller
    // as its delegate.
    setupDelegates();
    m_machine.setupConstraints();
}

QAUILoggedOutViewController::~QAUILoggedOutViewController() = default;

void QAUILoggedOutViewController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    m_machine.setupVisibleViews();
}

void QAUILoggedOutViewController::setupDelegates()
{
    logweave::uiLogger().info(QStringLiteral("Setting up delegates for views"));
    m_loggedOutView->setDelegate(this);
    m_tenantAwarenessView->signInView()->setSignInDelegate(this);
    // Still null when the constructor runs this; setMenuControllerDelegate passes the real one on
    // later.
    m_tenantAwarenessView->setMenuControllerDelegate(m_menuControllerDelegate);
    m_tenantAwarenessView->errorView()->setSignInDelegate(this);
    m_errorView->setSignInDelegate(this);
    m_errorView->setSizeChangeDelegate(this);
    m_loggedOutView->setSizeChangeDelegate(this);
    m_tenantAwarenessView->setSizeChangeDelegate(this);
}

void QAUILoggedOutViewController::setMenuControllerDelegate(MenuControllerDelegate *delegate)
{
    m_menuControllerDelegate = delegate;
    m_tenantAwarenessView->setMenuControllerDelegate(delegate);
}

// Qt sends a show event each time the window appears, not just the first time, so the steps in
// viewDidAppear must bear repeating.
void QAUILoggedOutViewController::showEvent(QShowEvent *event)
{
    NSViewControllerBase::showEvent(event);
    viewDidAppear();
}

void QAUILoggedOutViewController::viewDidAppear()
{
    m_machine.setupConstraints();
    m_machine.setupVisibleViews();
    logweave::uiLogger().info(QStringLiteral("LoggedOutViewController did appear with state: ") +
                              qauiloggedout::description(state()));
    logweave::uiLogger().info(QStringLiteral("Initial state is ") +
                              qauiloggedout::description(initialState()));
    // The status rows are refreshed only when their view is the current one; swgStatusUpdated
    // covers changes in any state.
    if (state() == QAUILoggedOutState::tenantAwareness) {
        logweave::uiLogger().info(QStringLiteral("Refreshing SWG status view due to tenant awareness state"));
        m_tenantAwarenessView->statusView()->refreshStatusView();
    }
    // Asked on each show and in any state, so a need that arose while the window was hidden is
    // picked up at the next opening.
    if (m_context.loggedOutActions && m_context.loggedOutActions->isAppManagementRecoveryNeeded())
        m_loggedOutView->showAppManagementRecovery();
}

void QAUILoggedOutViewController::swgStatusUpdated()
{
    logweave::uiLogger().info(QStringLiteral("Update SWG Status"));
    m_tenantAwarenessView->refresh();
}

void QAUILoggedOutViewController::maximizeButtonTap()
{
    logweave::uiLogger().info(QStringLiteral("Maximise Button tapped"));
    if (m_context.loggedOutActions)
        m_context.loggedOutActions->openFullApplication();
}

void QAUILoggedOutViewController::onSignInTap()
{
    m_machine.onSignInTap();
}

// Applies a height only if the view has a height constraint and the value differs. With 129 set, a
// request for 145 is applied, and a second request for 145 ends at the comparison. The animated
// flag only affects the log text here.
void QAUILoggedOutViewController::heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated)
{
    if (!view)
        return;
    const QString name = view->interfaceName();
    logweave::uiLogger().info(QStringLiteral("Height change requested for ") + name +
                              QStringLiteral(": newHeight = ") + QString::number(newHeight) +
                              QStringLiteral(", animated = ") + boolText(animated));
    if (!view->hasHeightConstraint()) {
        logweave::uiLogger().info(QStringLiteral("heightConstraint of ") + name +
                                  QStringLiteral(" is not connected in QAUIMenu.storyboard"));
        return;
    }
    const int old = view->heightConstraint();
    if (old == newHeight) {
        logweave::uiLogger().info(QStringLiteral("No height change needed for ") + name +
                                  QStringLiteral(", value unchanged at ") + QString::number(newHeight));
        return;
    }
    logweave::uiLogger().info((animated ? QStringLiteral("Applying animated height change to ")
                                        : QStringLiteral("Applying direct height change to ")) +
                              name + QStringLiteral(": ") + QString::number(old) + QStringLiteral(" → ") +
                              QString::number(newHeight));
    view->setHeightConstraint(newHeight);
}
