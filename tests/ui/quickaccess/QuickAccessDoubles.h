/*
 * Records what the quick-access code asks of its collaborators and feeds it made-up locations. The
 * menu delegate and the analytics sender append lines to one shared QuickAccessCalls, so a test
 * can check the order of calls across both. QuickAccessHarness owns the log, scheduler, model and
 * data source, and its context ties the last three together. Locations reach listeners through a
 * signal emitted straight on the model, after the data source's lists are filled.
 */
#pragma once

#include "support/FakeScheduler.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/localization/Localizer.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/router/MenuControllerProtocol.h"

#include <QObject>
#include <QStringList>

#include <memory>

// What the quick-access window's doubles were asked, in order.
struct QuickAccessCalls
{
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
};

// A data source with plain lists.
struct FakeMenuDataSource : MenuControllerDataSource
{
    QList<ZQNetworkItem> publicList, privateList, lastUsed;
    // Empty by default, which currentNetwork() passes on as no current location.
    std::optional<ZQNetworkItem> current;

    bool isAppInUserAgentMode() const override { return true; }
    bool isDisconnectEnabled() const override { return true; }
    bool isInForcedUpgradeState() const override { return false; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return current; }
    QList<ZQNetworkItem> publicLocations() const override { return publicList; }
    QList<ZQNetworkItem> privateLocations() const override { return privateList; }
    QList<ZQNetworkItem> favoriteLocations() const override { return {}; }
    QList<ZQNetworkItem> lastUsedLocations() const override { return lastUsed; }
};

// A menu delegate that records the user's choices with the sender's object name.
struct RecordingMenuDelegate : MenuControllerDelegate
{
    // Held by reference, so the log must outlive the delegate.
    QuickAccessCalls &log;
    explicit RecordingMenuDelegate(QuickAccessCalls &calls) : log(calls) {}
    // A null sender is logged as a dash, as in "quitTapped -"; a sender without an object name
    // leaves nothing after the space.
    static QString name(QObject *sender) { return sender ? sender->objectName() : QStringLiteral("-"); }
    void locationSelected(const ZQNetworkItem &location) override
    {
        log.add(u"locationSelected "_qs + location.id);
    }
    void quitTapped(QObject *s) override { log.add(u"quitTapped "_qs + name(s)); }
    void signOutTapped(QObject *s) override { log.add(u"signOutTapped "_qs + name(s)); }
    void minimizeTapped(QObject *s) override { log.add(u"minimizeTapped "_qs + name(s)); }
    void showApplicationTapped(QObject *s) override { log.add(u"showApplicationTapped "_qs + name(s)); }
    void signInTapped(QObject *s) override { log.add(u"signInTapped "_qs + name(s)); }
    void supportTapped(QObject *s) override { log.add(u"supportTapped "_qs + name(s)); }
    void settingsTapped(QObject *s) override { log.add(u"settingsTapped "_qs + name(s)); }
    void connectTapped(QObject *s) override { log.add(u"connectTapped "_qs + name(s)); }
};

struct RecordingAnalytics : AnalyticsSenderProtocol
{
    QuickAccessCalls &log;
    // Keeps the whole events for checks on their content, since the log line holds only the type
    // number.
    QList<AnalyticsEvent> events;
    explicit RecordingAnalytics(QuickAccessCalls &calls) : log(calls) {}
    void sendAnalytics(const AnalyticsEvent &event) override
    {
        events.append(event);
        log.add(u"analytics "_qs + QString::number(event.type));
    }
};

// The id doubles as the name while displayName differs, so a test can tell which one was shown: id
// s0 gives "Location s0".
inline ZQNetworkItem qaLocation(const QString &id, bool isPrivate)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = id;
    item.displayName = u"Location "_qs + id;
    item.isPrivate = isPrivate;
    return item;
}

// Locations: `shared` public ones and `privates` private ones.
inline std::shared_ptr<ZQNetworksModel> qaNetworks(int shared, int privates)
{
    // Public locations come first: qaNetworks(2, 1) lists s0, s1, p0. A count of zero adds
    // nothing.
    QList<ZQNetworkItem> list;
    for (int i = 0; i < shared; ++i)
        list.append(qaLocation(u"s"_qs + QString::number(i), false));
    for (int i = 0; i < privates; ++i)
        list.append(qaLocation(u"p"_qs + QString::number(i), true));
    return std::make_shared<ZQNetworksModel>(list);
}

// The collaborators of the window's sections: a daemon model told through its signals, a data
// source, the shared localizer, a fake scheduler and its clock.
struct QuickAccessHarness
{
    // Members are built in this order: the log before the delegate and analytics that refer to it,
    // and the context last, since it takes the model, the source and the scheduler.
    QuickAccessCalls log;
    FakeScheduler scheduler;
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    FakeMenuDataSource source;
    RecordingMenuDelegate delegate{log};
    RecordingAnalytics analytics{log};
    QAUISectionContext context{model, source, linguaset::Localizer::shared(), scheduler, scheduler.clock()};

    // The daemon reports locations (and the data source lists them as the menu service would).
    void reportNetworks(int shared, int privates)
    {
        const std::shared_ptr<ZQNetworksModel> networks = qaNetworks(shared, privates);
        // Filled before the signal, so a directly connected listener that reads the data source
        // finds the new lists.
        source.publicList = networks->publicNetworks();
        source.privateList = networks->privateNetworks();
        Q_EMIT model.locationsChanged(networks);
    }
    // Sends a null model, unlike reportNetworks(0, 0), which sends a model built from an empty
    // list.
    void reportNoNetworksModel()
    {
        source.publicList.clear();
        source.privateList.clear();
        Q_EMIT model.locationsChanged(nullptr);
    }
};
