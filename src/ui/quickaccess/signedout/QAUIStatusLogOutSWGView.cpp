/*
 * Shows the private-access texts, the sign-in button, the loader and the reset control according
 * to one sign-in state. m_progress holds that state and is given applyLogoutViewState as its
 * callback, which sets the visible parts, the description and the height. The look for a state
 * comes from privateAccessLook, so visibility and height follow the same source. A settings
 * notification leads to applySettings, which matters only while the reset offer is up.
 */
#include "ui/quickaccess/signedout/QAUIStatusLogOutSWGView.h"

#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/quickaccess/QAUILoggedOutActions.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/SquaresLoader.h"
#include "ui/kit/views/ResetButtonView.h"
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fixed on the control in the constructor and read back through height() when the look is worked
// out.
constexpr int resetControlHeight = 30;

} // namespace

QAUIStatusLogOutSWGView::QAUIStatusLogOutSWGView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_privateAccessTitle(qauisignedout::makeTextLabel(QStringLiteral("privateAccessTitle"), 13, true,
                                                        qauisignedout::titleColor())),
      m_privateAccessDescription(qauisignedout::makeTextLabel(QStringLiteral("privateAccessDescription"), 12,
                                                              false, qauisignedout::descriptionColor())),
      m_signInButton(qauisignedout::makeSignInButton(QStringLiteral("signInButton"))),
      m_resetAgentButton(new ResetButtonView(context.resetActions, context.localizer)),
      m_squaresLoaderView(new SquaresLoader(nullptr, context.scheduler)),
      m_progress(context.scheduler, [this](QAUILogOutViewState state) { applyLogoutViewState(state); })
{
    setObjectName(QStringLiteral("QAUIStatusLogOutSWGView"));
    m_resetAgentButton->setObjectName(QStringLiteral("resetAgentButton"));
    m_resetAgentButton->setPlacedInSettings(false);
    m_resetAgentButton->setFixedHeight(resetControlHeight);
    m_squaresLoaderView->setObjectName(QStringLiteral("squaresLoaderView"));
    m_squaresLoaderView->setAccessibleName(QStringLiteral("Signing in"));
    m_squaresLoaderView->setFixedSize(64, 16);

    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(m_privateAccessTitle);
    layout->addWidget(m_privateAccessDescription);
    layout->addSpacing(4);
    layout->addWidget(m_squaresLoaderView, 0, Qt::AlignLeft);
    // Takes up the spare height, so the button and the reset control stay at the bottom of the
    // block.
    layout->addStretch(1);
    layout->addWidget(m_signInButton);
    layout->addWidget(m_resetAgentButton);

    connect(m_signInButton, &QAbstractButton::clicked, this, &QAUIStatusLogOutSWGView::signInTap);
    setupTexts();
    // The callback touches the widgets, texts and height, so the first state is set only after
    // they exist.
    m_progress.setState(QAUILogOutViewState::normal);
    // The zero timer moves the work to a later turn of the event loop. With this view as its
    // context, the call is dropped if the view is destroyed before then.
    if (m_context.notifications)
        m_settingsObserver = m_context.notifications->addObserver(
            QString(settingsUpdatedNotification), this,
            [this](const QVariantMap &) { QTimer::singleShot(0, this, [this] { applySettings(); }); });
}

// The context is used here too, so it must outlive the view.
QAUIStatusLogOutSWGView::~QAUIStatusLogOutSWGView()
{
    if (m_context.notifications)
        m_context.notifications->removeObserver(m_settingsObserver);
}

// Only the description key is taken from the look here, hence the fixed false and 0 for the reset
// control. Using the current state keeps the right description when the language changes during a
// sign-in.
void QAUIStatusLogOutSWGView::setupTexts()
{
    const linguaset::Localizer &text = m_context.localizer;
    m_privateAccessTitle->setText(text.text(LocalizationKey::privateAccessTitle));
    m_privateAccessDescription->setText(
        text.text(qauilogoutview::privateAccessLook(m_progress.state(), false, 0).descriptionKey));
    qauisignedout::setButtonTitle(m_signInButton, text.text(LocalizationKey::signInPrivateAccess));
}

void QAUIStatusLogOutSWGView::updateLocale()
{
    setupTexts();
}

void QAUIStatusLogOutSWGView::signInTap()
{
    if (m_signInDelegate)
        m_signInDelegate->onSignInTap();
}

// Without an actions object the answer is false, so the reset control isn't held back.
bool QAUIStatusLogOutSWGView::isResetAgentHidden() const
{
    return m_context.loggedOutActions && m_context.loggedOutActions->isResetAgentHidden();
}

// Passes the control's real height and the hidden switch to the look, so that both can count
// towards the block's height.
void QAUIStatusLogOutSWGView::applyLogoutViewState(QAUILogOutViewState state)
{
    const int resetHeight = m_resetAgentButton ? m_resetAgentButton->height() : 0;
    const qauilogoutview::PrivateAccessLook look =
        qauilogoutview::privateAccessLook(state, isResetAgentHidden(), resetHeight);
    // The loader is animated in this state alone and stopped in the others, so it doesn't keep
    // running while hidden.
    if (state == QAUILogOutViewState::loader)
        m_squaresLoaderView->startAnimating();
    else
        m_squaresLoaderView->stopAnimating();
    m_signInButton->setHidden(!look.signInButton);
    m_squaresLoaderView->setHidden(!look.loader);
    if (m_resetAgentButton)
        m_resetAgentButton->setHidden(!look.resetControl);
    m_privateAccessDescription->setText(m_context.localizer.text(look.descriptionKey));
    updateHeight();
}

void QAUIStatusLogOutSWGView::updateHeight()
{
    const int resetHeight = m_resetAgentButton ? m_resetAgentButton->height() : 0;
    const int height =
        qauilogoutview::privateAccessLook(m_progress.state(), isResetAgentHidden(), resetHeight).height;
    // The first call has no constraint and so always sets one. Later calls act only on a different
    // height, which spares the parent a new measurement.
    if (!hasHeightConstraint() || heightConstraint() != height) {
        // Set before reporting, because QAUISWGLogOutView measures its whole content on the report
        // and must find the new height in place.
        setHeightConstraint(height);
        reportHeight(height, false);
    }
}

void QAUIStatusLogOutSWGView::applySettings()
{
    // Other states need nothing now: applyLogoutViewState asks for the switch again at the next
    // change of state.
    if (m_progress.state() != QAUILogOutViewState::reset)
        return;
    if (m_resetAgentButton)
        m_resetAgentButton->setHidden(isResetAgentHidden());
    updateHeight();
}

// Answers from the state alone, whereas updateHeight also passes the hidden switch and the
// control's height to the look.
int QAUIStatusLogOutSWGView::contentHeight() const
{
    return m_progress.state() == QAUILogOutViewState::reset ? qauilogoutview::privateAccessResetHeight
                                                            : qauilogoutview::privateAccessNormalHeight;
}
