/*
 * Stacks the status, network and recent sections in one fixed-width widget and plays the part of
 * their panel. Model signals come in through the connections made in the constructor and become
 * refresh calls on the sections; the sections answer with heights and location choices through the
 * delegate methods, which record them for the test. The connections only cover later changes, so a
 * test calls appear() for the first fill.
 */
#pragma once

// The quick-access sections stacked as the signed-in panel stacks them, over a DaemonModel: heights
// reported by the sections are applied, location choices recorded, and the model's changes relayed
// to the sections as the panel's controller relays the menu events.

#include "platform/localization/Localizer.h"
#include "services/quickaccess/QAUISectionActions.h"
#include "shared/Clock.h"
#include "states/DaemonModel.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"
#include "ui/quickaccess/sections/QAUIQuickAccessView.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/tray/MenuControllerProtocol.h"

#include <QPainter>
#include <QVBoxLayout>

// Reads a test sets.
class FakeSectionActions : public QAUISectionActions
{
public:
    bool enableAlwaysOn() const override { return alwaysOn; }
    bool isTrustedWiredNetwork() const override { return trustedWired; }
    bool isStandaloneTrustedNetworkConnected() const override { return standaloneConnected; }
    bool isTrustedNetworkPolicyActive() const override { return policyActive; }
    bool isForcedUpdateAvailable() const override { return forcedUpdate; }
    bool isStatusViewHidden() const override { return statusHidden; }
    void setStatusViewHidden(bool hidden) override { statusHidden = hidden; }
    void connectTap(QObject *) override { ++connectTaps; }
    void refreshPublicIp() override { ++ipRequests; }

    bool alwaysOn = false;
    bool trustedWired = false;
    bool standaloneConnected = false;
    bool policyActive = false;
    bool forcedUpdate = false;
    // The status section starts collapsed; its arrow flips this through setStatusViewHidden().
    bool statusHidden = true;
    // Counted rather than flagged, so that a test can tell one press from two.
    int connectTaps = 0;
    int ipRequests = 0;
};

// Lists no locations, so rows that appear in the host's sections come from the DaemonModel and not
// from here.
class NullMenuDataSource : public MenuControllerDataSource
{
public:
    bool isAppInUserAgentMode() const override { return true; }
    bool isDisconnectEnabled() const override { return true; }
    bool isInForcedUpgradeState() const override { return false; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return std::nullopt; }
    QList<ZQNetworkItem> publicLocations() const override { return {}; }
    QList<ZQNetworkItem> privateLocations() const override { return {}; }
    QList<ZQNetworkItem> favoriteLocations() const override { return {}; }
    QList<ZQNetworkItem> lastUsedLocations() const override { return {}; }
};

// The sections are child widgets, so Qt deletes them with the host. The model, localizer,
// scheduler, clock and actions are only referred to and must outlive it.
class SectionsHost : public QWidget, public QAUIStackDelegate, public QAUIQuickAccessViewDelegate
{
public:
    // Hides QWidget::width(), so within this class the name means the constant.
    static constexpr int width = 320;

    SectionsHost(DaemonModel &model, linguaset::Localizer &localizer, Scheduler &scheduler, Clock &clock,
                 FakeSectionActions &actions)
        : m_context{model, m_dataSource, localizer, scheduler, clock}, m_model(model)
    {
        setFixedWidth(width);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(0);
        // Makes the window follow its layout's size hint, growing and shrinking as the sections'
        // heights change.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        status = new QAUIStatusView(m_context, this);
        network = new QAUINetworkView(m_context, this);
        recent = new QAUIQuickAccessView(m_context, this);
        for (QAUIStackMemberView *section :
             {static_cast<QAUIStackMemberView *>(status), static_cast<QAUIStackMemberView *>(network),
              static_cast<QAUIStackMemberView *>(recent)}) {
            section->setFixedWidth(width);
            // Each section starts with no height and gets one when it reports it. The delegate is
            // set afterwards, so this zero cannot land in reports.
            section->setHeightConstraint(0);
            section->setSizeChangeDelegate(this);
            layout->addWidget(section);
        }
        status->setActions(&actions);
        network->setActions(&actions);
        network->setDelegate(this);
        recent->setDelegate(this);

        // What the panel's controller hears from the menu service.
        QObject::connect(&model, &DaemonModel::connectionStateChanged, this,
                         [this](XQVPNConnectionState state) {
                             // The section learns of the new state before its rows are reloaded
                             // and its visibility is decided.
                             network->updateVPNState();
                             refreshNetworkView();
                             // The other states leave the recent list as it was, so a test that
                             // wants it rebuilt while connecting or connected has to ask for it.
                             if (state == XQVPNConnectionState::disconnected)
                                 recent->reloadLastUsedLocations();
                         });
        QObject::connect(&model, &DaemonModel::currentLocationChanged, this, [this] {
            status->refreshStatusView();
            refreshNetworkView();
        });
        // Goes through the host's own method, so the recent section is also hidden or shown as the
        // list empties or fills.
        QObject::connect(&model, &DaemonModel::locationsChanged, this, [this] { reloadLastUsedLocations(); });
        QObject::connect(&model, &DaemonModel::postureChanged, this, [this] { status->refreshStatusView(); });
        QObject::connect(&model, &DaemonModel::webGatewayChanged, this,
                         [this] { status->refreshStatusView(); });
        QObject::connect(&model, &DaemonModel::settingsChanged, this,
                         [this] { status->refreshStatusView(); });
    }

    // As the panel does when it shows.
    void appear()
    {
        status->refreshStatusView();
        refreshNetworkView();
        reloadLastUsedLocations();
    }

    // Reloads the rows even when the section ends up hidden. Only connecting and connected show
    // it: disconnected and reconnecting hide it, although its rows stay in the model.
    void refreshNetworkView()
    {
        network->reloadView();
        const XQVPNConnectionState state = m_model.connectionState();
        network->setVisible(state == XQVPNConnectionState::connecting ||
                            state == XQVPNConnectionState::connected);
    }

    void reloadLastUsedLocations()
    {
        recent->reloadLastUsedLocations();
        // Read after the reload, since the reload decides whether the list is empty.
        recent->setVisible(!recent->isEmpty());
    }

    void heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated) override
    {
        // Each report is kept under the section's real class name, even one that repeats the
        // current height, so tests can count reports as well as read the last height.
        reports << qMakePair(QString::fromLatin1(view->metaObject()->className()), newHeight);
        Q_UNUSED(animated);
        // An unchanged height is not applied again, which spares a needless layout pass.
        if (view->heightConstraint() != newHeight)
            view->setHeightConstraint(newHeight);
    }

    void didSelectNetwork(const ZQNetworkItem &location) override { choices << location.id; }

    QAUIStatusView *status = nullptr;
    QAUINetworkView *network = nullptr;
    QAUIQuickAccessView *recent = nullptr;
    QList<QPair<QString, int>> reports;
    QStringList choices;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), NSColor::panelBackground());
    }

private:
    NullMenuDataSource m_dataSource;
    QAUISectionContext m_context;
    DaemonModel &m_model;
};
