/*
 * Stacks the signed-in panel's sections and keeps them current. The constructor builds and sizes
 * the sections, links the delegates and last subscribes to the model, reading its present state
 * once. From then on model signals end in the refresh and reload methods. In the other direction
 * the sections call back through delegate interfaces: choices go on to the menu delegate, group
 * clicks to the routing delegate, and height reports to heightWasChanged, which resizes the
 * section that sent them.
 */
#include "ui/quickaccess/QAUILoggedInViewController.h"

#include "ui/kit/extensions/ShownWatch.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUIPanelHeader.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"
#include "ui/quickaccess/sections/QAUIQuickAccessView.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr int kLoggedInPanelWidth = 320;
constexpr auto heightAnimationMs = 200;

} // namespace

QAUILoggedInViewController::QAUILoggedInViewController(QAUISectionContext &context, QWidget *parent)
    : NSViewControllerBase(ViewContext{context.localizer}, parent), m_context(context),
      m_mainStackView(new QVBoxLayout), m_maximizeButton(new NSButtonWithHandCursor),
      m_statusView(new QAUIStatusView(context)), m_networkView(new QAUINetworkView(context)),
      m_quickAccessView(new QAUIQuickAccessView(context)),
      m_qauiNetworksView(new QAUINetworkGroupsView(context)), m_serviceView(new QAUIServiceView(context))
{
    setObjectName(QStringLiteral("QAUILoggedInViewController"));
    m_statusView->setActions(context.actions);
    m_networkView->setActions(context.actions);
    setFixedWidth(kLoggedInPanelWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeQAUIPanelHeader(m_maximizeButton));
    m_mainStackView->setContentsMargins(8, 0, 8, 4);
    m_mainStackView->setSpacing(4);
    outer->addLayout(m_mainStackView);
    // Each section starts at the height it needs and then follows its own reports.
    for (QAUIStackMemberView *section : std::initializer_list<QAUIStackMemberView *>{
             m_statusView, m_networkView, m_quickAccessView, m_qauiNetworksView}) {
        m_mainStackView->addWidget(section);
        // The cast across the class tree finds sections that can state their content height. One
        // that can't starts at its size hint, and a negative height counts as 0.
        const auto *member = dynamic_cast<const QAUIStackMemberDelegate *>(section);
        section->setHeightConstraint(
            std::max(0, member ? member->contentHeight() : section->sizeHint().height()));
    }
    m_mainStackView->addWidget(m_serviceView);
    m_serviceView->setHeightConstraint(m_serviceView->contentHeight());
    connect(m_maximizeButton, &QAbstractButton::clicked, this, [this] { openFullApplication(); });
    // The delegates go in before followDaemon, so a height change caused by its first reloads
    // already has a receiver.
    setupDelegates();
    followDaemon();
}

void QAUILoggedInViewController::followDaemon()
{
    const DaemonModel &model = m_context.model;
    connect(&model, &DaemonModel::connectionStateChanged, this,
            &QAUILoggedInViewController::connectionStateChanged);
    connect(&model, &DaemonModel::locationsChanged, this, [this] {
        reloadLastUsedLocations();
        reloadLocationLists();
    });
    connect(&model, &DaemonModel::currentLocationChanged, this, [this] {
        refreshNetworkView();
        refreshStatusView();
    });
    connect(&model, &DaemonModel::settingsChanged, this, &QAUILoggedInViewController::refreshStatusView);
    connect(&model, &DaemonModel::postureChanged, this, &QAUILoggedInViewController::refreshStatusView);
    connect(&model, &DaemonModel::daemonReachableChanged, this,
            &QAUILoggedInViewController::refreshStatusView);
    connect(&model, &DaemonModel::webGatewayChanged, this, &QAUILoggedInViewController::refreshStatusView);
    // The event source is optional. Without it the status rows still follow the model signals
    // above.
    if (ConnectionEvents *events = m_context.events) {
        connect(events, &ConnectionEvents::trustedWiredNetworkStatusUpdated, this,
                &QAUILoggedInViewController::refreshStatusView);
        connect(events, &ConnectionEvents::alwaysOnStatusChanged, this,
                &QAUILoggedInViewController::refreshStatusView);
    }
    if (NotificationCenter *ticker = m_context.notifications) {
        // The time is followed only while the network view is on screen.
        new ShownWatch(m_networkView,
                       [this, ticker, token = NotificationCenter::Token(0)](bool shown) mutable {
                           // When the view hides, the observer is removed and the token goes back
                           // to 0, so the next showing registers afresh.
                           if (!shown) {
                               ticker->removeObserver(token);
                               token = 0;
                               return;
                           }
                           // A repeated report of being shown keeps the existing observer.
                           // Registering again would overwrite the token needed to remove the
                           // first one.
                           if (token)
                               return;
                           token = ticker->addObserver(
                               QStringLiteral("tickTimeUpdated"), this, [this](const QVariantMap &userInfo) {
                                   const QVariant time = userInfo.value(QStringLiteral("timeConnected"));
                                   // A notification without a text value is skipped, and the
                                   // section keeps the time it shows.
                                   if (time.metaType() != QMetaType::fromType<QString>())
                                       return;
                                   // Runs in this object's thread: at once if the notification was
                                   // posted there, queued otherwise. A queued call is dropped if
                                   // this object is destroyed first.
                                   QMetaObject::invokeMethod(this, [this, text = time.toString()] {
                                       m_networkView->updateTimeConnected(text);
                                   });
                               });
                       });
    }
    // What the model holds now.
    m_networkView->updateVPNState();
    // The status rows are not refreshed here; viewWillAppear does that when the content is shown.
    refreshNetworkView();
    reloadLastUsedLocations();
    reloadLocationLists();
}

void QAUILoggedInViewController::connectionStateChanged(XQVPNConnectionState state)
{
    m_networkView->updateVPNState();
    // Uses the state carried by the signal instead of asking the model again.
    refreshNetworkView(state);
    // The recent locations leave out the one in use.
    if (state == XQVPNConnectionState::connected || state == XQVPNConnectionState::disconnected)
        m_quickAccessView->reloadLastUsedLocations();
}

QAUILoggedInViewController::~QAUILoggedInViewController()
{
    // Animations delete themselves once stopped, so an entry may be null by now. Those still
    // running are stopped while the sections they resize exist.
    for (const QPointer<QVariantAnimation> &animation : std::as_const(m_heightAnimations)) {
        if (animation)
            animation->stop();
    }
}

void QAUILoggedInViewController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
}

// Links choices and height reports separately. The service rows get no size delegate, so they keep
// the height the constructor gave them.
void QAUILoggedInViewController::setupDelegates()
{
    m_quickAccessView->setDelegate(this);
    m_networkView->setDelegate(this);
    m_serviceView->setDelegate(this);
    m_qauiNetworksView->setDelegate(this);
    m_statusView->setSizeChangeDelegate(this);
    m_networkView->setSizeChangeDelegate(this);
    m_quickAccessView->setSizeChangeDelegate(this);
    m_qauiNetworksView->setSizeChangeDelegate(this);
}

void QAUILoggedInViewController::showEvent(QShowEvent *event)
{
    // Qt sends the show event before the first paint, so the refreshed sections are what the user
    // sees first.
    viewWillAppear();
    NSViewControllerBase::showEvent(event);
}

void QAUILoggedInViewController::viewWillAppear()
{
    refreshStatusView();
    refreshNetworkView();
    m_qauiNetworksView->reloadGroups();
}

void QAUILoggedInViewController::refreshStatusView()
{
    m_statusView->refreshStatusView();
}

void QAUILoggedInViewController::refreshNetworkView()
{
    refreshNetworkView(m_context.model.connectionState());
}

void QAUILoggedInViewController::refreshNetworkView(XQVPNConnectionState state)
{
    // The rows are reloaded before the section is shown, so it doesn't appear with old content.
    m_networkView->reloadView();
    const bool shown = state == XQVPNConnectionState::connecting || state == XQVPNConnectionState::connected;
    m_networkView->setHidden(!shown);
}

void QAUILoggedInViewController::openFullApplication()
{
    // Calling an empty std::function throws, so without a handler the button does nothing.
    if (openFullApplicationHandler)
        openFullApplicationHandler();
}

int QAUILoggedInViewController::heightConstant(const QAUIStackMemberView *view)
{
    // A null section gives -1, which can't be mistaken for a collapsed section of height 0.
    return view ? view->heightConstraint() : -1;
}

// Sets the target height first and lets the visible height catch up. If a visible section of 40
// pixels reports 100 with animation, heightConstraint() is 100 at once, while the view is pinned
// back to 40 and grows to 100 within 200 ms. A hidden section, or a report without animation,
// takes the new height directly.
void QAUILoggedInViewController::heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated)
{
    if (!view)
        return;
    if (!view->hasHeightConstraint()) {
        logweave::uiLogger().info(QStringLiteral("heightConstaint of ") + view->interfaceName() +
                                  QStringLiteral(" is not connected in QAUIMenu.storyboard"));
        return;
    }
    // Compares with the target and not with the visible height, so the same report repeated during
    // an animation doesn't restart it.
    if (view->heightConstraint() == newHeight)
        return;
    // One section has at most one running animation. The old one is stopped before the height is
    // read, so if it had reached 70 on its way to 100, the next one starts from 70 without a jump.
    if (QPointer<QVariantAnimation> running = m_heightAnimations.take(view))
        running->stop();
    const int shownHeight = view->height();
    view->setHeightConstraint(newHeight);
    if (!animated || !view->isVisible() || shownHeight == newHeight)
        return;
    // The constant is the new height at once; the view follows it in a short animation.
    view->setFixedHeight(shownHeight);
    auto *animation = new QVariantAnimation(view);
    animation->setStartValue(shownHeight);
    animation->setEndValue(newHeight);
    animation->setDuration(heightAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // With the view as the connection's context, no step runs after the view is destroyed.
    connect(animation, &QVariantAnimation::valueChanged, view,
            [view](const QVariant &value) { view->setFixedHeight(value.toInt()); });
    // Ends on the constraint itself, so the visible height and the target agree once the animation
    // is over.
    connect(animation, &QVariantAnimation::finished, view,
            [view] { view->setFixedHeight(view->heightConstraint()); });
    m_heightAnimations.insert(view, animation);
    // The animation deletes itself at its end. The map then holds a null QPointer until the next
    // height change takes it out.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QAUILoggedInViewController::didSelectNetwork(const ZQNetworkItem &network)
{
    if (m_delegate)
        m_delegate->locationSelected(network);
}

void QAUILoggedInViewController::selectedItem(QAUIServiceViewItem item)
{
    if (!m_delegate)
        return;
    switch (item) {
    case QAUIServiceViewItem::support:
        m_delegate->supportTapped(this);
        break;
    case QAUIServiceViewItem::settings:
        m_delegate->settingsTapped(this);
        break;
    case QAUIServiceViewItem::signOut:
        m_delegate->signOutTapped(this);
        break;
    case QAUIServiceViewItem::quit:
        m_delegate->quitTapped(this);
        // The event follows the call to the delegate. Without a delegate the early return above
        // skips it too.
        if (m_analytics)
            m_analytics->sendAnalytics(AnalyticsEvent::tzClickQuit(false));
        break;
    }
}

void QAUILoggedInViewController::showSubmenuController(QAUINetworkGroupsViewItem networkItemType,
                                                       const QAUISelectableRow &sender)
{
    if (QAUINetworkGroupsViewDelegate *target = m_routingDelegate.get())
        target->showSubmenuController(networkItemType, sender);
}

// With no routing delegate, or one that is gone, the answer is that no submenu is open.
std::optional<QAUINetworkGroupsViewItem> QAUILoggedInViewController::openedNetworkItemType() const
{
    QAUINetworkGroupsViewDelegate *target = m_routingDelegate.get();
    return target ? target->openedNetworkItemType() : std::nullopt;
}

// The click is only logged here; opening and closing the panel is done by the window controller's
// own method.
void QAUILoggedInViewController::didClickStatusItem()
{
    logweave::uiLogger().info(QStringLiteral("didClickStatusItem. Button title: ") +
                              GlobalConstants::appProductName());
}

void QAUILoggedInViewController::onLoggedIn()
{
    logweave::uiLogger().info(QStringLiteral("On Logged in"));
}

void QAUILoggedInViewController::onLoggedOut()
{
    logweave::uiLogger().info(QStringLiteral("On Logged Out"));
}

void QAUILoggedInViewController::reloadLastUsedLocations()
{
    m_quickAccessView->reloadLastUsedLocations();
    // A hidden widget takes neither room nor spacing in a Qt box layout, so an empty section
    // leaves no gap.
    m_quickAccessView->setHidden(m_quickAccessView->isEmpty());
}

void QAUILoggedInViewController::reloadLocationLists()
{
    m_qauiNetworksView->reloadGroups();
}

void QAUILoggedInViewController::updateIPAddress(const ZQPublicIPInfo &info)
{
    logweave::uiLogger().info(QStringLiteral("QAUI - updateIPAddress, isHidden = ") +
                              boolText(m_networkView->isHidden()));
    // The section gets the address even while it is hidden; the log line tells which case it was.
    m_networkView->updateIpAddress(info);
}

void QAUILoggedInViewController::deselectAllQAUINetworkGroupsView()
{
    m_qauiNetworksView->deselectAll();
}
