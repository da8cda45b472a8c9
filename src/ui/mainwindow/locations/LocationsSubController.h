#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/mainwindow/locations/LocationsListDecisions.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"
#include "ui/models/LocationsModel.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class DaemonModel;
class MainWindowActions;
class MainWindowRouting;
class Scheduler;

// The locations tab of the main window: sections of locations over the daemon's list, the search
// above it and the empty-state panel in its place. A click connects (after the trusted wired
// network's confirmation where it applies) or switches, then brings the home tab forward.
// Made once with the router; its widgets are built when the view is first asked for.
class LocationsSubController : public QObject,
                               public appnav::LocationsTabScreen,
                               public linguaset::UILocalizableObserver,
                               public LocationSeachBarViewDelegate,
                               public ReleasableView
{
    Q_OBJECT

public:
    LocationsSubController(DaemonModel &model, MainWindowActions &actions, MainWindowRouting &routing,
                           Scheduler &scheduler, linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~LocationsSubController() override;

    QString description() const override { return QStringLiteral("LocationsSubController"); }
    QWidget *view() const override;
    bool isViewLoaded() const { return m_view != nullptr; }
    LocationsPageView *pageView() const { return m_view.data(); }
    LocationsModel &networksModel() { return m_networks; }
    // The rows stay in the model; a new page shows them as they are then.
    void releaseView() override;

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    // --- the router's operations -------------------------------------------------------------
    void networksListUpdated(const ZQNetworksModel &networks) override;
    void enableForceUpdateUI() override;
    void disableForceUpdateUI() override;

    void reloadNetworks();
    void localizeTitle();
    void updateLocale() override;

    // --- the list and its rows ---------------------------------------------------------------
    void onNetworksTableClicked(int row);
    // A row's connect button; none stands for "no location".
    void onConnectButtonClick(const std::optional<ZQNetworkItem> &network);
    void connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network);
    void searchTextDidChange(const QString &text) override;

private:
    void buildView() const;
    void connectToLocation(const ZQNetworkItem &network);
    void showContent(locations::PageContent content);
    void showSearchContent(); // after a search changed the rows
    bool anyLocationShown() const;
    bool hasLocations() const;

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    LocationsModel m_networks;
    bool m_forcedUpdateShown = false;
    mutable QPointer<LocationsPageView> m_view;
};
