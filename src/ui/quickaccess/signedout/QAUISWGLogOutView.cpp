/*
 * Stacks the status rows, the sign-in block or the error banners, and the service rows, and keeps
 * the view's height in step with them. m_state decides which middle part shows. Each change of
 * state is stored first and then applied by setupUI, which configures the parts again. Parts
 * report new heights through heightWasChanged, and followContentHeight passes the resulting total
 * on. Sign-in progress is handed to the sign-in block, while Support and Quit go to the menu
 * delegate.
 */
#include "ui/quickaccess/signedout/QAUISWGLogOutView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/quickaccess/QAUISectionActions.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/views/NSViewLayerBacked.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"
#include "ui/quickaccess/signedout/QAUIStatusLogOutSWGView.h"

#include <QToolButton>
#include <QVBoxLayout>

QAUISWGLogOutView::QAUISWGLogOutView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_statusView(new QAUIStatusView(context)), m_signInView(new QAUIStatusLogOutSWGView(context)),
      m_errorView(new QAUIErrorView(context)), m_buttonsView(new QAUIServiceView(context))
{
    setObjectName(QStringLiteral("QAUISWGLogOutView"));
    m_statusView->setActions(context.actions);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(m_statusView);
    layout->addWidget(m_signInView);
    auto *banners = new QVBoxLayout;
    banners->setContentsMargins(8, 0, 8, 0);
    banners->addWidget(m_errorView);
    layout->addLayout(banners);
    layout->addWidget(m_buttonsView);
    m_statusView->setSizeChangeDelegate(this);
    m_signInView->setSizeChangeDelegate(this);
    m_errorView->setSizeChangeDelegate(this);
    // Runs last because it needs the parts in their layout. Heights reported by a part on the way
    // are harmless: followContentHeight does nothing while this view has no height constraint.
    setupUI();
}

QAUISWGLogOutView::~QAUISWGLogOutView() = default;

void QAUISWGLogOutView::setupStatusView()
{
    m_statusView->show();
    QList<QAUIStatusViewItem> items{QAUIStatusViewItem::secureWebGateway};
    // Asked again on each setupUI, so refresh adds or drops this row when the policy changes.
    if (m_context.actions && m_context.actions->isTrustedNetworkPolicyActive())
        items.append(QAUIStatusViewItem::trustedNetwork);
    m_statusView->configure(items);
    // The rows cannot be collapsed here.
    m_statusView->hideStatusViewButton()->setHidden(true);
    m_statusView->refreshStatusView();
    // Measured after the rows are configured and refreshed, so the constraint fits the current
    // list.
    m_statusView->setHeightConstraint(m_statusView->contentHeight());
}

// Can run again at any time: it derives the visible parts from m_state, so callers must set the
// state before calling it.
void QAUISWGLogOutView::setupUI()
{
    setupStatusView();
    m_errorView->setHidden(m_state != State::error);
    m_signInView->setHidden(m_state == State::error);
    m_buttonsView->configure({QAUIServiceViewItem::support, QAUIServiceViewItem::quit});
    // Banners already on show must survive a refresh in the error state, so only the regular state
    // clears them.
    if (m_state == State::error) {
        logweave::uiLogger().info(
            QStringLiteral("Skipped resetting error view as current state is error, Resetting will "
                           "result in removal of any previously added notifications."));
    } else {
        m_buttonsView->topLine()->setHidden(true);
        // The constructor comes through this branch, as m_state starts out regular, so the
        // delegate is set before an error can skip it.
        m_buttonsView->setDelegate(this);
        logweave::uiLogger().info(QStringLiteral("Resetting error view as current state is regular."));
        m_errorView->clearNotifications(false);
    }
    updateLocale();
    m_buttonsView->setHeightConstraint(m_buttonsView->contentHeight());
    followContentHeight();
}

void QAUISWGLogOutView::showNotifications(const QList<QAUINotificationParameters> &notifications,
                                          bool animated)
{
    // Set before setupUI: in the regular state that call would hide the error view and clear it.
    m_state = State::error;
    setupUI();
    logweave::uiLogger().info(QStringLiteral("Show Notifications for error received in QAUI"));
    m_errorView->showNotifications(notifications, animated);
    followContentHeight();
}

void QAUISWGLogOutView::clearNotifications(bool animated)
{
    // Set before setupUI, which then hides the error view and brings the sign-in block back.
    m_state = State::regular;
    setupUI();
    m_errorView->clearNotifications(animated);
    followContentHeight();
}

void QAUISWGLogOutView::refresh()
{
    setupUI();
}

void QAUISWGLogOutView::showProgressIndicator()
{
    logweave::uiLogger().info(QStringLiteral("QAUISWGLogOutView: showProgressIndicator()"));
    m_signInView->progress().showProgressIndicator();
}

void QAUISWGLogOutView::hideProgressIndicator()
{
    logweave::uiLogger().info(QStringLiteral("QAUISWGLogOutView: hideProgressIndicator()"));
    // Ends the progress by putting the block back to its normal state, where the sign-in can start
    // again.
    m_signInView->setLogoutViewState(QAUILogOutViewState::normal);
}

void QAUISWGLogOutView::selectedItem(QAUIServiceViewItem item)
{
    logweave::uiLogger().info(QStringLiteral("Selected item: ") + qauiserviceitem::name(item));
    if (!m_menuControllerDelegate)
        return;
    switch (item) {
    case QAUIServiceViewItem::support:
        m_menuControllerDelegate->supportTapped(this);
        return;
    case QAUIServiceViewItem::quit:
        m_menuControllerDelegate->quitTapped(this);
        return;
    // setupUI offers only Support and Quit, so these items need no action here.
    case QAUIServiceViewItem::settings:
    case QAUIServiceViewItem::signOut:
        return;
    }
}

// A part that already has a height constraint gets the new height first, because the total
// measured next depends on it. A part without one is left to its layout.
void QAUISWGLogOutView::heightWasChanged(QAUIStackMemberView *view, int newHeight, bool)
{
    if (view && view->hasHeightConstraint())
        view->setHeightConstraint(newHeight);
    followContentHeight();
}

int QAUISWGLogOutView::contentHeight() const
{
    // The banners wrap: their height depends on the width.
    return qauisignedout::fittingHeight(view(), qauisignedout::panelWidth);
}

// Gives the view its first height constraint when none is set. From then on followContentHeight
// reports differences from it.
void QAUISWGLogOutView::fitHeight()
{
    setHeightConstraint(contentHeight());
}

// With a constraint of 300 and content that needs 340, it reports 340. When the two are equal
// nothing is reported, so repeated calls cause no further layout work.
void QAUISWGLogOutView::followContentHeight()
{
    if (hasHeightConstraint() && heightConstraint() != contentHeight())
        reportHeight(contentHeight(), false);
}

void QAUISWGLogOutView::updateLocale()
{
    // The error view's button needs its title only while banners show. setupUI calls this on each
    // pass, so the title is in place when the state turns to error.
    if (m_state == State::error)
        qauisignedout::setButtonTitle(m_errorView->signinButton(),
                                      m_context.localizer.text(LocalizationKey::signInPrivateAccess));
}
