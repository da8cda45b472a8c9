/*
 * Puts the locations tab's sub-controller on fakes, so that a test drives it by emitting the
 * model's signals and reads what it asked for as plain strings. Actions and routing append to the
 * one log that LocationsPage owns, which lets a test check the order of requests and routes across
 * both. setLocations has to come before setCurrent, because the current location is looked up in
 * the list the controller already holds. After that, rowOf finds a row by id and view gives the
 * page's widgets.
 */
#pragma once

#include "../MainWindowDoubles.h"

#include "support/FakeScheduler.h"
#include "support/LocationFixtures.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"

// The main window's actions and routing with the locations tab's members; every request and
// route goes into one log, in order.
class LocationsActions : public FakeMainWindowActions
{
public:
    // Not owned and dereferenced unchecked: it must be set before the first request arrives.
    QStringList *log = nullptr;
    void connectToAnotherLocation(const XQVPNConfig &config) override
    {
        log->append(u"switch "_qs + config.identifier);
    }
};

class LocationsRouting : public FakeMainWindowRouting
{
public:
    QStringList *log = nullptr;
    void openHomeController() override { log->append(u"openHome"_qs); }
    void homeConnectTap(const QVariant &) override { log->append(u"homeConnectTap"_qs); }
    void selectNetwork(const ZQNetworkItem &network) override { log->append(u"select "_qs + network.id); }
    void selectMainWindowTab(const appnav::MainWindowTabs::MenuBar &tab) override
    {
        FakeMainWindowRouting::selectMainWindowTab(tab);
        log->append(tab.top == appnav::MainWindowTabs::TopTab::home ? u"tab home"_qs : u"tab other"_qs);
    }
    void confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond) override
    {
        log->append(u"confirm"_qs);
        // Logged before the callback is handed on, so "confirm" precedes whatever an answer leads
        // to, even an immediate one.
        FakeMainWindowRouting::confirmTrustedWiredConnect(std::move(respond));
    }
};

// A location of the fixtures with a configuration named after its id.
inline ZQNetworkItem place(const QString &id, const QString &name, bool isPrivate = false)
{
    ZQNetworkItem n = makeLocation(id, name, isPrivate, name + u" region"_qs);
    // With the id as identifier, a "switch de-fra" entry names the same location as a "select
    // de-fra" entry.
    n.vpnConfig->identifier = id;
    // The first two letters of the id pick the flag: "de-fra" gives ":/flags/de.svg".
    n.iconSource = u":/flags/"_qs + id.left(2) + u".svg"_qs;
    return n;
}

inline QList<ZQNetworkItem> someLocations()
{
    return {place(u"de-fra"_qs, u"Frankfurt"_qs), place(u"fr-par"_qs, u"Paris"_qs),
            place(u"gb-lon"_qs, u"London"_qs), place(u"it-rom"_qs, u"Rome"_qs, true),
            place(u"es-mad"_qs, u"Madrid"_qs, true)};
}

// The tab over fakes.
struct LocationsPage
{
    QStringList log;
    FakeScheduler scheduler;
    LocationsActions actions;
    LocationsRouting routing;
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    // Declared last because it is built from the members above and must be destroyed before them.
    LocationsSubController controller{model, actions, routing, scheduler, linguaset::Localizer::shared()};

    LocationsPage()
    {
        actions.log = &log;
        routing.log = &log;
    }
    void setLocations(const QList<ZQNetworkItem> &list, const QStringList &favorites = {})
    {
        Q_EMIT model.locationsChanged(std::make_shared<ZQNetworksModel>(list, favorites));
    }
    LocationsPageView *view()
    {
        controller.view();
        return controller.pageView();
    }
    int rowOf(const QString &id)
    {
        LocationsModel &m = controller.networksModel();
        for (int row = 0; row < m.rowCount(); ++row) {
            // Headers are ruled out before item() is dereferenced. If an id is listed twice, the
            // first row wins.
            if (!m.isHeader(row) && m.item(row)->id == id)
                return row;
        }
        return -1;
    }
    void setCurrent(const QString &id, XQVPNConnectionState state)
    {
        // The fakes are updated before the signals, so a slot that asks them meanwhile gets the
        // new values. An unknown id leaves no current location.
        actions.state = state;
        actions.network = std::nullopt;
        for (const ZQNetworkItem &n : controller.networksModel().locations()->allNetworks()) {
            if (n.id == id)
                actions.network = n;
        }
        Q_EMIT model.currentLocationChanged(actions.network);
        Q_EMIT model.connectionStateChanged(state);
    }
};
