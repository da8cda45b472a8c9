/*
 * Shows the signed-out panel with a logo or loader above a shared place for the sign-in button,
 * the status text and the reset control. m_progress holds the sign-in state and is given
 * applyLogoutViewState as its callback, which sets what is visible and then lets the height
 * follow. A second mode, app-management recovery, puts a banner in place of the logo and gives the
 * same button another title and action. m_isShowingAppManagementRecovery carries that mode through
 * the layout, the texts and the tap handling.
 */
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/quickaccess/QAUILoggedOutActions.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/views/NSImageViewLayerBacked.h"
#include "ui/kit/views/ResetButtonView.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Equal to loaderSide, so the shared slot keeps its size when the logo and the loader change
// places.
constexpr int logoSide = 64;
constexpr int loaderSide = 64;

// A widget whose children lie on top of each other in one cell.
QWidget *makeSlot(const QString &name, std::initializer_list<QWidget *> children)
{
    // Created without a parent, so the caller must put it into a layout, which then takes it over.
    // The grid makes the slot the parent of the given children.
    auto *slot = new QWidget;
    slot->setObjectName(name);
    auto *grid = new QGridLayout(slot);
    grid->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : children)
        grid->addWidget(child, 0, 0, Qt::AlignCenter);
    return slot;
}

// A layout normally gives hidden widgets no room. This changes one flag on a copy of the policy
// and keeps the rest, so the widget's other size settings must be made before it.
void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

// The recovery texts are built once at program start and don't come from the localizer, so a
// language change leaves them as they are.
const QString QAUIStatusLoggedOutView::recoveryTitle = QStringLiteral("Further steps are needed");
const QString QAUIStatusLoggedOutView::recoveryDescription =
    GlobalConstants::appProductName() +
    QStringLiteral(" needs additional permissions to keep you protected. Follow the steps on the help page "
                   "to grant them.");
const QString QAUIStatusLoggedOutView::recoveryButtonTitle = QStringLiteral("Show the Steps");

QAUIStatusLoggedOutView::QAUIStatusLoggedOutView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_normalStateStackView(new QVBoxLayout), m_logoImageView(new NSImageViewLayerBacked),
      m_loaderAnimationView(new ZQAnimationView),
      m_signInButton(qauisignedout::makeSignInButton(QStringLiteral("signInButton"))),
      m_loaderStatusLabel(qauisignedout::makeTextLabel(QStringLiteral("loaderStatusLabel"), 13, false,
                                                       qauisignedout::descriptionColor())),
      m_resetAgentButton(new ResetButtonView(context.resetActions, context.localizer)),
      m_progress(context.scheduler, [this](QAUILogOutViewState state) { applyLogoutViewState(state); })
{
    setObjectName(QStringLiteral("QAUIStatusLoggedOutView"));
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->setImage(NSImage::imageNamed(QStringLiteral("Logo")));
    m_logoImageView->setFixedSize(logoSide, logoSide);
    m_logoImageView->setAccessibleName(GlobalConstants::appProductName());
    m_loaderAnimationView->setObjectName(QStringLiteral("loaderAnimationView"));
    m_loaderAnimationView->setFixedSize(loaderSide, loaderSide);
    m_loaderAnimationView->setAccessibleName(QStringLiteral("Signing in"));
    m_resetAgentButton->setObjectName(QStringLiteral("resetAgentButton"));
    m_resetAgentButton->setPlacedInSettings(false);
    m_resetAgentButton->setFixedHeight(qauisignedout::signInButtonHeight);
    // The button and the reset control share one place that keeps its room while both are hidden.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_signInButton), static_cast<QWidget *>(m_resetAgentButton)}) {
        // Must come before keepRoomWhenHidden: this call installs a fresh policy in which the
        // retain flag is off.
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        keepRoomWhenHidden(widget);
    }

    m_normalStateStackView->setContentsMargins(16, 20, 16, 20);
    m_normalStateStackView->setSpacing(16);
    m_logoSlot = makeSlot(QStringLiteral("logoSlot"), {m_logoImageView, m_loaderAnimationView});
    m_normalStateStackView->addWidget(m_logoSlot);
    m_loaderStatusLabel->setAlignment(Qt::AlignCenter);
    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("buttonSlot"));
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    // All three share cell 0,0. The hidden button and reset control still count towards its size,
    // so swapping them for the status text doesn't make the panel jump.
    grid->addWidget(m_signInButton, 0, 0);
    grid->addWidget(m_resetAgentButton, 0, 0);
    grid->addWidget(m_loaderStatusLabel, 0, 0);
    m_normalStateStackView->addWidget(buttons);
    // The stack has no widget until now, so this is where the slots added above get their parent.
    view()->setLayout(m_normalStateStackView);

    connect(m_signInButton, &QAbstractButton::clicked, this, &QAUIStatusLoggedOutView::signInTap);
    // Comes after the layout is complete, because a needed recovery inserts its banner into the
    // stack.
    setupUI();
    if (m_context.notifications)
        m_settingsObserver = m_context.notifications->addObserver(
            QString(settingsUpdatedNotification), this, [this](const QVariantMap &) {
                // After the work already queued on the main thread.
                QTimer::singleShot(0, this, [this] { applySettings(); });
            });
}

// The observer is removed through the context, so the context must outlive the view.
QAUIStatusLoggedOutView::~QAUIStatusLoggedOutView()
{
    if (m_context.notifications)
        m_context.notifications->removeObserver(m_settingsObserver);
}

// The order matters: the normal state and the usual texts are set first, then recovery overrides
// the button title and the logo where it applies.
void QAUIStatusLoggedOutView::setupUI()
{
    m_progress.setState(QAUILogOutViewState::normal);
    m_loaderAnimationView->setAnimation(QStringLiteral("loader"));
    updateLocale();
    if (m_context.loggedOutActions && m_context.loggedOutActions->isAppManagementRecoveryNeeded())
        showAppManagementRecovery();
}

// Without an actions object the reset control counts as not hidden.
bool QAUIStatusLoggedOutView::isResetAgentHidden() const
{
    return m_context.loggedOutActions && m_context.loggedOutActions->isResetAgentHidden();
}

void QAUIStatusLoggedOutView::applyLogoutViewState(QAUILogOutViewState state)
{
    switch (state) {
    case QAUILogOutViewState::normal:
        m_loaderAnimationView->stop(true);
        break;
    case QAUILogOutViewState::loader:
        m_loaderAnimationView->play();
        break;
    // The animation itself is left alone here, and only the visibility set below changes.
    case QAUILogOutViewState::reset:
        break;
    }
    // The recovery flag goes into the choice as well, so a change of state during recovery takes
    // the banner into account.
    const qauilogoutview::ClearInstallLook look =
        qauilogoutview::clearInstallLook(state, isResetAgentHidden(), m_isShowingAppManagementRecovery);
    m_logoImageView->setHidden(!look.logo);
    m_signInButton->setHidden(!look.signInButton);
    m_loaderAnimationView->setHidden(!look.loader);
    if (m_resetAgentButton)
        m_resetAgentButton->setHidden(!look.resetControl);
    // The text lies in the same cell as the buttons, so it is shown only while a sign-in runs.
    m_loaderStatusLabel->setHidden(state != QAUILogOutViewState::loader);
    // In recovery the banner takes the logo's place: no empty room above it.
    m_logoSlot->setHidden(!look.logo && !look.loader);
    // Last, because hiding the slot or the status text can change the height that is measured.
    followContentHeight(false);
}

// Outside the reset state the switch is read at the next change of state. No height update is
// needed, since the control keeps its room when hidden.
void QAUIStatusLoggedOutView::applySettings()
{
    if (m_progress.state() != QAUILogOutViewState::reset)
        return;
    if (m_resetAgentButton)
        m_resetAgentButton->setHidden(isResetAgentHidden());
}

void QAUIStatusLoggedOutView::showProgressIndicator()
{
    logweave::uiLogger().info(QStringLiteral("QAUIStatusLoggedOutView: showProgressIndicator()"));
    m_progress.showProgressIndicator();
}

void QAUIStatusLoggedOutView::hideProgressIndicator()
{
    m_progress.hideProgressIndicator();
    logweave::uiLogger().info(QStringLiteral("QAUIStatusLoggedOutView: hideProgressIndicator()"));
}

// One button serves two purposes. During recovery it opens the settings and returns even without
// an actions object, so a tap then doesn't start a sign-in.
void QAUIStatusLoggedOutView::signInTap()
{
    if (m_isShowingAppManagementRecovery) {
        if (m_context.loggedOutActions)
            m_context.loggedOutActions->openAppManagementSettings();
        return;
    }
    if (m_delegate)
        m_delegate->onSignInTap();
}

void QAUIStatusLoggedOutView::showAppManagementRecovery()
{
    if (m_isShowingAppManagementRecovery)
        return;
    // updateLocale and signInTap choose by this flag, so it is set together with the new title. It
    // also makes a second call return at once.
    m_isShowingAppManagementRecovery = true;
    qauisignedout::setButtonTitle(m_signInButton, recoveryButtonTitle);
    showRecoveryBanner();
}

void QAUIStatusLoggedOutView::showRecoveryBanner()
{
    // One banner at most: a second call would otherwise insert another above the button.
    if (m_recoveryBannerView)
        return;
    auto *banner = new QAUINotificationView;
    banner->setObjectName(QStringLiteral("recoveryBannerView"));
    banner->configure(QAUINotificationParameters{recoveryTitle, recoveryDescription});
    // Directly above the button (its slot), else at the end.
    QWidget *buttons = m_signInButton->parentWidget();
    // The stack normally holds the logo slot at 0 and the button slot at 1. The banner is then
    // inserted at 1 and the button slot moves to 2.
    const int index = buttons ? m_normalStateStackView->indexOf(buttons) : -1;
    if (index >= 0)
        m_normalStateStackView->insertWidget(index, banner);
    else
        m_normalStateStackView->addWidget(banner);
    // Shown before the height is measured below, since a layout leaves ordinary hidden widgets out
    // of its size.
    banner->show();
    m_recoveryBannerView = banner;
    m_logoImageView->setHidden(true);
    // The slot also holds the loader, so it disappears only when the loader is hidden too.
    m_logoSlot->setHidden(m_loaderAnimationView->isHidden());
    // Reported without checking for a height constraint, unlike in followContentHeight, and
    // animated because the banner changes the panel visibly.
    reportHeight(contentHeight(), true);
}

int QAUIStatusLoggedOutView::contentHeight() const
{
    // The banners wrap: their height depends on the width.
    return qauisignedout::fittingHeight(view(), qauisignedout::panelWidth);
}

// Sets the constraint that followContentHeight compares with. Without any constraint that method
// stays silent.
void QAUIStatusLoggedOutView::fitHeight()
{
    setHeightConstraint(contentHeight());
}

// Reports only a real difference: a constraint of 180 with content of 180 reports nothing, while
// content of 200 reports 200.
void QAUIStatusLoggedOutView::followContentHeight(bool animated)
{
    if (hasHeightConstraint() && heightConstraint() != contentHeight())
        reportHeight(contentHeight(), animated);
}

void QAUIStatusLoggedOutView::updateLocale()
{
    m_loaderStatusLabel->setText(m_context.localizer.text(LocalizationKey::privateAccessDescriptionLoading));
    // The recovery title must be kept here, or a language change would label the button as sign-in
    // while a tap still opens the settings.
    qauisignedout::setButtonTitle(m_signInButton,
                                  m_isShowingAppManagementRecovery
                                      ? recoveryButtonTitle
                                      : m_context.localizer.text(LocalizationKey::signInButtonTitle));
}
