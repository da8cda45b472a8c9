/*
 * Drives the locations tab: it feeds the daemon's list into the rows model, chooses what the page
 * shows and turns clicks into connect requests. The page is built on demand and can be deleted
 * while the controller lives on, so page updates check m_view first, whereas the rows in
 * m_networks stay. List changes go through reloadNetworks, which puts a forced update before the
 * list; searches go through showSearchContent, which relies on the flag that was remembered then.
 * Clicks are judged by functions in the locations namespace and end in connectToLocation, directly
 * or after a confirmation.
 */
#include "ui/mainwindow/locations/LocationsSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/locations/EmptyNetworksView.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/NetworkRowDelegate.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QLabel>

using namespace std::chrono_literals;
using locations::PageContent;

LocationsSubController::LocationsSubController(DaemonModel &model, MainWindowActions &actions,
                                               MainWindowRouting &routing, Scheduler &scheduler,
                                               linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_routing(routing), m_scheduler(scheduler),
      m_localizer(localizer), m_networks(model)
{
    // The model follows the daemon first (it connected in its constructor), then the page.
    connect(&m_model, &DaemonModel::locationsChanged, this, [this] { reloadNetworks(); });
    // Rows a walk brought in later: what the page shows follows as for a list or a search.
    connect(&m_networks, &LocationsModel::walkApplied, this, [this](bool newList, bool rowsChanged) {
        // A new list takes the full path, which asks about the forced update again; changed rows
        // alone only need the choice between the list and its empty state.
        if (newList)
            reloadNetworks();
        else if (rowsChanged)
            showSearchContent();
    });
    // The delegate asks for the connection state and always-on while painting, so a repaint is
    // enough to show new values.
    connect(&m_model, &DaemonModel::settingsChanged, this, [this] {
        if (m_view)
            m_view->networksTableView()->viewport()->update();
    });
    startObserveLocalization(m_localizer);
}

// The page goes before m_networks, which its list uses as a model. If something else already
// deleted the page, the QPointer is null and the delete does nothing.
LocationsSubController::~LocationsSubController()
{
    // The rows are painted with this controller's reads: the page goes with it.
    delete m_view.data();
}

QWidget *LocationsSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
}

// Deleting the page clears the QPointer, so the next view() builds a new one; widget pointers kept
// from before are dead by then.
void LocationsSubController::releaseView()
{
    if (canRelease(m_view))
        delete m_view.data();
}

void LocationsSubController::buildView() const
{
    // view() is const but the connections and the model need a mutable controller; m_view itself
    // is mutable.
    auto *self = const_cast<LocationsSubController *>(this);
    NetworkRowDelegate::Environment rows;
    rows.connectionState = [self] { return self->m_actions.connectionState(); };
    rows.alwaysOn = [self] { return self->m_actions.enableAlwaysOn(); };
    auto *list = new LocationsListView(new NetworkRowDelegate(m_localizer, std::move(rows)));
    list->setModel(&self->m_networks);
    auto *searchBar = new NetworkSearchBarView(m_localizer);
    m_view = new LocationsPageView(searchBar, list, new EmptyNetworksView(m_localizer));

    searchBar->setDelegate(self);
    connect(list, &LocationsListView::rowClicked, self, &LocationsSubController::onNetworksTableClicked);
    // The item is looked up at click time, so the handler gets the row as it is then, or none.
    connect(list, &LocationsListView::connectButtonClicked, self,
            [self](int row) { self->onConnectButtonClick(self->m_networks.item(row)); });
    // Both calls return early while m_view is null, so they must follow its assignment above.
    self->localizeTitle();
    self->reloadNetworks();
}

void LocationsSubController::viewWillAppear()
{
    // Rows are refreshed first because reloadNetworks picks the content by what the rows now hold.
    m_networks.refreshRows();
    reloadNetworks();
    if (m_view && m_networks.rowCount() > 0)
        m_view->networksTableView()->scrollToTop();
}

void LocationsSubController::viewDidAppear()
{
    if (m_view)
        m_view->networksTableView()->viewport()->update();
}

// Clearing reports the empty text back through searchTextDidChange at once, so the model is
// already searching for nothing when this returns.
void LocationsSubController::viewWillDisappear()
{
    // The search never outlives the tab.
    if (m_view)
        m_view->searchBarView()->clearSearch();
}

void LocationsSubController::networksListUpdated(const ZQNetworksModel &networks)
{
    // The model gets its own shared copy, so the caller's list need not outlive the call. This
    // happens without a page too; buildView picks the rows up later.
    m_networks.setLocations(std::make_shared<const ZQNetworksModel>(networks));
    if (m_view)
        reloadNetworks();
}

void LocationsSubController::enableForceUpdateUI()
{
    // Set even when there is no page: showSearchContent reads it to keep a search from bringing
    // the list back.
    m_forcedUpdateShown = true;
    if (m_view)
        m_view->showContent(PageContent::forcedUpdate);
}

void LocationsSubController::disableForceUpdateUI()
{
    m_forcedUpdateShown = false;
    if (!m_view)
        return;
    // The first argument is false because the forced update has just been ruled out. When the
    // decision has no answer, the list is shown.
    const auto content =
        locations::contentAfterReload(false, hasLocations(), anyLocationShown(), m_networks.searchText());
    m_view->showContent(content.value_or(PageContent::list));
}

// A list that arrived empty still counts as having locations; only a null pointer or an unset
// networks() does not.
bool LocationsSubController::hasLocations() const
{
    const auto &locations = m_networks.locations();
    return locations && locations->networks().has_value();
}

bool LocationsSubController::anyLocationShown() const
{
    // Sections start with their header: the first location is within the first few rows.
    const int rows = m_networks.rowCount();
    // With rows header, header, location this returns true at row 2; headers alone, or no rows,
    // give false.
    for (int row = 0; row < rows; ++row) {
        if (!m_networks.isHeader(row))
            return true;
    }
    return false;
}

void LocationsSubController::reloadNetworks()
{
    if (!m_view)
        return;
    // Asks the actions afresh instead of trusting m_forcedUpdateShown; whichever branch runs then
    // brings the flag up to date.
    if (m_actions.isForcedUpdateAvailable()) {
        enableForceUpdateUI();
        return;
    }
    disableForceUpdateUI();
}

void LocationsSubController::localizeTitle()
{
    if (m_view)
        m_view->networkTitleField()->setText(m_localizer.text(LocalizationKey::networksTitle));
}

// Section titles and status texts are translated while painting, so the list needs a repaint and
// not new rows.
void LocationsSubController::updateLocale()
{
    localizeTitle();
    reloadNetworks();
    if (m_view)
        m_view->networksTableView()->viewport()->update();
}

void LocationsSubController::onNetworksTableClicked(int row)
{
    const std::optional<ZQNetworkItem> item = m_networks.item(row);
    // A row the model has no item for is ignored, which also makes the dereference below valid.
    if (!item)
        return;
    const auto outcome = locations::clickOutcome(m_networks.isHeader(row), item->isCollapsible,
                                                 locations::isSameLocation(item, m_actions.currentNetwork()),
                                                 m_actions.connectionState());
    switch (outcome) {
    case locations::ClickOutcome::none:
        return;
    case locations::ClickOutcome::toggleCollapse:
        m_networks.toggleCollapse();
        return;
    case locations::ClickOutcome::openHome:
        m_routing.openHomeController();
        return;
    case locations::ClickOutcome::connectOrConfirm:
        connectConfirmingTrustedWiredNetwork(*item);
        return;
    }
}

void LocationsSubController::onConnectButtonClick(const std::optional<ZQNetworkItem> &network)
{
    // The connectOrConfirm branch dereferences network, so it relies on that outcome being given
    // only when there is one.
    switch (
        locations::connectButtonOutcome(network, m_actions.currentNetwork(), m_actions.connectionState())) {
    case locations::ConnectButtonOutcome::none:
        return;
    case locations::ConnectButtonOutcome::connectOrConfirm:
        connectConfirmingTrustedWiredNetwork(*network);
        return;
    case locations::ConnectButtonOutcome::homeConnectTap:
        // The controller passes itself as the sender, stored as QObject *, so the receiver has to
        // read the variant as that type.
        m_routing.homeConnectTap(QVariant::fromValue<QObject *>(this));
        return;
    }
}

void LocationsSubController::connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network)
{
    if (!locations::needsTrustedWiredConfirmation(m_actions.isTrustedWiredNetwork(),
                                                  m_actions.connectionState())) {
        connectToLocation(network);
        return;
    }
    // The answer may come after this controller is gone: the QPointer is null then and nothing
    // happens. The network is captured by value because the reference may have ended too.
    QPointer<LocationsSubController> self(this);
    m_routing.confirmTrustedWiredConnect([self, network](bool confirmed) {
        if (self && confirmed)
            self->connectToLocation(network);
    });
}

void LocationsSubController::connectToLocation(const ZQNetworkItem &network)
{
    logweave::uiLogger().info(QStringLiteral("LocationsSubController: connect to ") + network.description());
    // Without a configuration no connect request is sent, yet the selection and the switch to the
    // home tab below still follow.
    if (network.vpnConfig)
        m_actions.connectToAnotherLocation(*network.vpnConfig);
    // The navigation is scheduled rather than run inside the click handler, so the lambda carries
    // its own copy of the network.
    m_scheduler.scheduleAfter(
        0ms,
        [this, network] {
            m_routing.selectNetwork(network);
            m_routing.selectMainWindowTab(
                appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
        },
        this);
}

void LocationsSubController::searchTextDidChange(const QString &text)
{
    // When the model answers false, the page stays as it is. Rows found later arrive through
    // walkApplied and end in the same showSearchContent.
    if (m_networks.search(text))
        showSearchContent();
}

// The search text is read back from the model, so the walkApplied handler can call this without
// knowing it.
void LocationsSubController::showSearchContent()
{
    // Under a forced update the list stays hidden whatever the search.
    if (!m_view || m_forcedUpdateShown)
        return;
    m_view->showContent(locations::contentAfterSearch(m_networks.searchText(), anyLocationShown()));
}
