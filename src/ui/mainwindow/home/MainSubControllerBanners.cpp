// The home tab's banner operations, its forced-update display and the location it shows.

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "shared/OptionalCall.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/banners/LocationChoice.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/ConnectTapDecision.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/HomeStatusReactions.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Carries out the home tab's banner calls, its forced-update display and the choice of the
// location it shows. Banner calls go straight to m_banners, whose environment also supplies the
// callbacks used here for the menus and policy questions. A new network list runs through
// LocationChoice::decide, and a location to show ends in updateNetwork, which paints either the
// location or the empty state. The flag m_isInEmptyNetworksChipHostLayout links the two halves:
// the empty state sets it, and the end of a forced update reads it. State changes are made with or
// without a view, while widgets are touched only when m_view is set.
const char *kEmptyViewName = "emptyNetworksView";

// The empty state of the home tab: no location can be shown.
QWidget *makeEmptyNetworksView(linguaset::Localizer &localizer, QWidget *parent)
{
    // The parent owns the panel, so it goes away with the home view and has to be built again for
    // the next one.
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(kEmptyViewName));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = new QLabel(localizer.text(LocalizationKey::emptyNetworksNoAccessTitle), panel);
    title->setObjectName(QStringLiteral("emptyNetworksTitle"));
    title->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 18));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto *subtitle = new QLabel(localizer.text(LocalizationKey::emptyNetworksNoAccessSubtitle), panel);
    subtitle->setObjectName(QStringLiteral("emptyNetworksSubtitle"));
    subtitle->setFont(FontConstants::interRegular(13));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    // One palette serves both labels: setPalette takes a copy, so changing the colour afterwards
    // for the subtitle leaves the title white.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    subtitle->setPalette(palette);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    // Hidden explicitly, because Qt would otherwise show the panel together with its parent;
    // updateNetwork decides when it appears.
    panel->hide();
    return panel;
}

} // namespace

// --- banners -------------------------------------------------------------------------------------

void MainSubController::setBannerEnvironment(HomeBannerEnvironment environment)
{
    // The callbacks are looked up in m_banners at each use in this file, so a replaced environment
    // takes effect from the next call on.
    m_banners->setEnvironment(std::move(environment));
}

// Like the other forwarding methods down to removeNotification, this keeps nothing here: the
// banner state lives in m_banners, where the accessors in the header read it too.
void MainSubController::showErrorView(const QString &errorTitle, const QString &errorDescription)
{
    m_banners->showErrorView(errorTitle, errorDescription);
}

void MainSubController::hideErrorView()
{
    m_banners->hideErrorView();
}

void MainSubController::showStandaloneTrustedNetworkBanner()
{
    m_banners->showStandaloneTrustedNetworkBanner();
}

void MainSubController::hideStandaloneTrustedNetworkBannerIfNeeded()
{
    m_banners->hideStandaloneTrustedNetworkBannerIfNeeded();
}

void MainSubController::showUpdateAvailableNotification()
{
    m_banners->showUpdateAvailableNotification();
}

void MainSubController::routeToUpdate()
{
    m_banners->routeToUpdate();
}

void MainSubController::showSilentUpdateSuccessMessage()
{
    m_banners->showSilentUpdateSuccessMessage();
}

void MainSubController::showDaemonConnectingMessage()
{
    m_banners->showDaemonConnectingMessage();
}

void MainSubController::showDaemonConnectionFailedMessage()
{
    m_banners->showDaemonConnectionFailedMessage();
}

void MainSubController::presentNotification(const NotificationData &data)
{
    m_banners->presentNotification(data);
}

void MainSubController::removeNotification(const QString &id)
{
    m_banners->removeNotification(id);
}

// --- forced update -------------------------------------------------------------------------------

void MainSubController::enableForceUpdateUI()
{
    // The scheduled task can outlive the controller; QPointer turns null when the object is
    // destroyed, and the task then does nothing.
    QPointer<MainSubController> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak] {
        // The condition is tested when the task runs, not when it was requested, so a forced
        // update withdrawn in between leaves the screen alone.
        if (!weak || !weak->m_actions.isForcedUpdateAvailable())
            return;
        logweave::uiLogger().info(
            QStringLiteral("enableForceUpdateUI triggered — forced update is available"));
        // The presenter and the menus are told even when no view exists; only the network button
        // below needs one.
        weak->m_presenter->setButtonState(ConnectButtonStates::update);
        callIfSet(weak->m_banners->environment().menusShowUpgrade);
        if (weak->m_view) {
            weak->m_view->changeNetworkButton()->setEnabled(false);
            weak->m_view->changeNetworkButton()->setHidden(true);
        }
    });
}

void MainSubController::disableForceUpdateUI()
{
    QPointer<MainSubController> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak] {
        // The reverse of the test in enableForceUpdateUI: if a forced update is available again by
        // now, its display stays.
        if (!weak || weak->m_actions.isForcedUpdateAvailable())
            return;
        logweave::uiLogger().info(
            QStringLiteral("disableForceUpdateUI triggered — forced update is no longer available"));
        // The button and the menus show the connection as it is, not a fixed disconnected state.
        const XQVPNConnectionState state = weak->m_actions.connectionState();
        // This default serves the disconnected case, which only breaks out of the switch.
        ConnectButtonStates button = ConnectButtonStates::connect;
        switch (state) {
        case XQVPNConnectionState::connected:
            // Always-On locks the button unless the wired network is trusted. With Always-On
            // enabled, an untrusted network gives false || false, hence disconnectDisabled; a
            // trusted one gives true, hence disconnect.
            button = weak->m_actions.isTrustedWiredNetwork() || !weak->m_actions.enableAlwaysOn()
                         ? ConnectButtonStates::disconnect
                         : ConnectButtonStates::disconnectDisabled;
            break;
        case XQVPNConnectionState::connecting:
        case XQVPNConnectionState::reconnecting:
            button = ConnectButtonStates::connecting;
            break;
        case XQVPNConnectionState::disconnected:
            break;
        }
        weak->m_presenter->setButtonState(button);
        callIfSet(weak->m_banners->environment().menusShowDisconnected);
        if (weak->m_view) {
            weak->m_view->changeNetworkButton()->setEnabled(true);
            // The button is enabled again but stays hidden while the empty state uses the chip
            // layout, since there is no location to change from.
            weak->m_view->changeNetworkButton()->setHidden(weak->m_isInEmptyNetworksChipHostLayout);
        }
    });
}

// --- location choice -----------------------------------------------------------------------------

void MainSubController::networksListUpdated(const ZQNetworksModel &networks)
{
    const QList<ZQNetworkItem> list = networks.allNetworks();
    const bool publicAllowed = callIfSet(m_banners->environment().isPublicLocationsAllowed);
    logweave::uiLogger().info(QStringLiteral("MainSubController: networksListUpdated called"));
    logweave::uiLogger().info(QStringLiteral("Networks count: %1").arg(list.size()));
    logweave::uiLogger().info(QStringLiteral("Public locations allowed: ") + boolText(publicAllowed));
    // The decision works on collected facts and returns an outcome with its log lines; logging and
    // painting are left to this method.
    LocationChoice::Facts facts;
    facts.publicLocationsAllowed = publicAllowed;
    facts.current = m_actions.currentNetwork();
    facts.list = list;
    // facts.current is a snapshot taken above; this callback lets the decision ask for the current
    // network once more.
    facts.rereadCurrent = [this] { return m_actions.currentNetwork(); };
    const LocationChoice::Outcome outcome = LocationChoice::decide(facts);
    for (const QString &line : outcome.logLines)
        logweave::uiLogger().info(line);
    // Any action other than show leaves the displayed location as it is.
    if (outcome.action == LocationChoice::Action::show)
        updateNetwork(outcome.location);
    // Whatever was chosen, kept or emptied: the chips follow the new list.
    refreshOptionsView();
}

void MainSubController::updateNetwork(const ZQNetworkItem &network)
{
    // The explicit optional selects the other overload; passing the plain item would call this
    // same method again without end.
    updateNetwork(std::optional<ZQNetworkItem>(network));
}

// No network means the empty state and an early return, so the menus and analytics hear only of
// real locations.
void MainSubController::updateNetwork(const std::optional<ZQNetworkItem> &network)
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: updateNetwork called with network: ") +
        (network ? QStringLiteral("Optional(\"%1\")").arg(network->title()) : QStringLiteral("nil")));
    // No member holds the panel, so it is found by its object name; null means that this view has
    // not needed it yet.
    QWidget *empty = m_view ? m_view->findChild<QWidget *>(QString::fromLatin1(kEmptyViewName)) : nullptr;
    if (!network) {
        logweave::uiLogger().info(
            QStringLiteral("Selected network is nil — hiding views and showing EmptyNetworksView"));
        // First: hiding it shows the container, which the empty state may hide again below.
        hideAlwaysOnReconnect();
        // Without a view the method stops before the chip layout is entered, so its flag is not
        // set on this path.
        if (!m_view)
            return;
        // A standalone trusted-network policy still has chips to show, so the container stays up
        // with its other fields hidden; otherwise the whole container goes.
        if (callIfSet(m_banners->environment().hasStandaloneTrustedNetworkPolicy)) {
            enterEmptyNetworksChipHostLayout();
            refreshOptionsView();
        } else
            m_view->controllerContainerView()->hide();
        m_view->networkView()->hide();
        if (!empty) {
            // The index is limited by the item count: an empty column gives 0, a column of four
            // items gives 1.
            empty = makeEmptyNetworksView(m_localizer, m_view);
            // In the graphic's place: below the top stretch of the page's column.
            if (auto *column = qobject_cast<QVBoxLayout *>(m_view->layout()))
                column->insertWidget(std::min(1, column->count()), empty);
        }
        empty->show();
        logweave::uiLogger().info(QStringLiteral("Selected network is empty, clear Views"));
        return;
    }
    // Must come before the painting below, as it brings back the title and state fields that the
    // chip layout had hidden.
    exitEmptyNetworksChipHostLayout();
    const QString title = network->title();
    logweave::uiLogger().info(QStringLiteral("Using selected location title: ") + title);
    if (m_view) {
        m_view->setNetworkTitle(title);
        logweave::uiLogger().info(QStringLiteral("Updated networkTitleField with value: ") + title +
                                  QStringLiteral(", font size: ") +
                                  QString::number(m_view->networkTitleField()->font().pointSizeF()));
        logweave::uiLogger().info(QStringLiteral("Configuring networkView with location: ") + title);
        m_view->networkView()->updateNetworkIcon(*network);
        if (empty)
            empty->hide();
        m_view->networkView()->show();
        // Undoes the hide from the empty branch, which exitEmptyNetworksChipHostLayout does not
        // do.
        m_view->controllerContainerView()->show();
    }
    // The reconnect banner is cleared before the state is read, so a connection still in progress
    // starts its reconnect display afresh.
    hideAlwaysOnReconnect();
    const XQVPNConnectionState state = m_actions.connectionState();
    if (state == XQVPNConnectionState::connecting || state == XQVPNConnectionState::reconnecting) {
        logweave::uiLogger().info(QStringLiteral("Connection state is ") +
                                  ConnectTapDecision::stateWord(state) +
                                  QStringLiteral(" — changing to auto reconnect state"));
        m_reactions->changeToAutoReconnectState();
    }
    logweave::uiLogger().info(QStringLiteral("Triggering updateSelectedNetwork on menuService"));
    callIfSet(m_banners->environment().menusUpdateSelectedNetwork);
    AnalyticsParameters parameters;
    parameters.insert(AnalyticsParameter::networkId, network->id);
    parameters.insert(AnalyticsParameter::networkName, title);
    // The trigger is the text on the label, read after the title was set; without a view the title
    // itself stands in.
    const std::optional<QString> trigger =
        m_view ? std::optional<QString>(m_view->networkTitleField()->text()) : std::optional<QString>(title);
    const AnalyticsEvent event(AnalyticsCategory::userInteraction, AnalyticsEventType::locationShown,
                               std::nullopt, AnalyticsTrigger::button(trigger), parameters);
    logweave::uiLogger().info(QStringLiteral("Sending analytics event: ") + event.description());
    m_actions.sendAnalytics(event);
    refreshOptionsView();
}

void MainSubController::enterEmptyNetworksChipHostLayout()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: entering empty-networks chip host layout"));
    // Set before the view test, so that disableForceUpdateUI knows of the layout whenever it runs.
    m_isInEmptyNetworksChipHostLayout = true;
    if (!m_view)
        return;
    m_view->controllerContainerView()->show();
    m_view->networkTitleField()->hide();
    m_view->connectionStateField()->hide();
    // During a forced update the connect button carries the update state and has to stay
    // reachable.
    if (!m_actions.isForcedUpdateAvailable()) {
        m_view->connectButton()->hide();
        m_view->changeNetworkButton()->hide();
    }
    m_view->connectionInfoView()->hide();
}

void MainSubController::exitEmptyNetworksChipHostLayout()
{
    // updateNetwork calls this for each location, so it does nothing outside the layout. Without a
    // view the flag stays set.
    if (!m_isInEmptyNetworksChipHostLayout || !m_view)
        return;
    m_isInEmptyNetworksChipHostLayout = false;
    m_view->networkTitleField()->show();
    m_view->connectionStateField()->show();
    // Showing the network button during a forced update would undo what enableForceUpdateUI did.
    if (!m_actions.isForcedUpdateAvailable()) {
        m_view->connectButton()->show();
        m_view->changeNetworkButton()->show();
    }
    // Unlike the other fields, the connection details come back only if there is a connection to
    // describe.
    m_view->connectionInfoView()->setVisible(m_actions.connectionState() == XQVPNConnectionState::connected);
}
