#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/kit/views/WeakDelegate.h"
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIServiceViewItem.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/sections/QAUIQuickAccessView.h"
#include "ui/router/MenuControllerProtocol.h"

#include <QHash>
#include <QPointer>

#include <functional>

class AnalyticsSenderProtocol;
class NSButtonWithHandCursor;
class QAUINetworkGroupsView;
class QAUINetworkView;
class QAUIQuickAccessView;
class QAUIServiceView;
class QAUIStatusView;
class QVBoxLayout;
class QVariantAnimation;

// The quick-access window's content while signed in: a vertical stack of the status rows, the
// selected location, the recent locations, the network groups and the service rows. It follows
// the daemon model (and the connection events) itself and refreshes the sections that show what
// changed; it passes the user's choices to the menu delegate and the group clicks to the routing
// delegate (the window), and applies the heights the sections report.
class QAUILoggedInViewController : public NSViewControllerBase,
                                   public MenuControllerProtocol,
                                   public QAUIQuickAccessViewDelegate,
                                   public ServiceViewDelegate,
                                   public QAUINetworkGroupsViewDelegate,
                                   public QAUIStackDelegate
{
    Q_OBJECT

public:
    explicit QAUILoggedInViewController(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUILoggedInViewController() override;

    QVBoxLayout *mainStackView() const { return m_mainStackView; }
    QAUIStatusView *statusView() const { return m_statusView; }
    QAUINetworkView *networkView() const { return m_networkView; }
    QAUIQuickAccessView *quickAccessView() const { return m_quickAccessView; }
    QAUINetworkGroupsView *qauiNetworksView() const { return m_qauiNetworksView; }
    QAUIServiceView *serviceView() const { return m_serviceView; }
    NSButtonWithHandCursor *maximizeButton() const { return m_maximizeButton; }

    QAUINetworkGroupsViewDelegate *routingDelegate() const { return m_routingDelegate.get(); }
    void setRoutingDelegate(QAUINetworkGroupsViewDelegate *delegate) { m_routingDelegate.set(delegate); }
    // Where the quit click's analytics event goes; none: not sent.
    void setAnalyticsSender(AnalyticsSenderProtocol *sender) { m_analytics = sender; }
    // Full-application mode (the main window); set by whoever makes the window.
    std::function<void()> openFullApplicationHandler;

    void refreshStatusView();
    // The location section by the model's connection state: shown while connecting or connected.
    void refreshNetworkView();
    void refreshNetworkView(XQVPNConnectionState state);
    void reloadLastUsedLocations();
    void reloadLocationLists();
    void openFullApplication();
    // Each time the content is about to be shown: status rows, network section, group rows.
    void viewWillAppear();

    // QAUIStackDelegate
    void heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated) override;
    // The height a section is going to (the constant; an animation may still be under way).
    static int heightConstant(const QAUIStackMemberView *view);

    // QAUIQuickAccessViewDelegate
    void didSelectNetwork(const ZQNetworkItem &network) override;
    // ServiceViewDelegate
    void selectedItem(QAUIServiceViewItem item) override;
    // QAUINetworkGroupsViewDelegate
    void showSubmenuController(QAUINetworkGroupsViewItem networkItemType,
                               const QAUISelectableRow &sender) override;
    std::optional<QAUINetworkGroupsViewItem> openedNetworkItemType() const override;

    // MenuControllerProtocol
    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override { m_dataSource = dataSource; }
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override { m_delegate = delegate; }
    void openStatusBarWindow() override {}
    void didClickStatusItem() override;
    void onLoggedIn() override;
    void onLoggedOut() override;
    void setUpgradeState() override {}
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateAppMode() override {}
    void deselectAllQAUINetworkGroupsView() override;
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent *event) override;

private:
    void setupDelegates();
    void followDaemon();
    void connectionStateChanged(XQVPNConnectionState state);

    QAUISectionContext &m_context;
    QVBoxLayout *m_mainStackView;
    NSButtonWithHandCursor *m_maximizeButton;
    QAUIStatusView *m_statusView;
    QAUINetworkView *m_networkView;
    QAUIQuickAccessView *m_quickAccessView;
    QAUINetworkGroupsView *m_qauiNetworksView;
    QAUIServiceView *m_serviceView;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
    WeakDelegate<QAUINetworkGroupsViewDelegate> m_routingDelegate;
    AnalyticsSenderProtocol *m_analytics = nullptr;
    QHash<QAUIStackMemberView *, QPointer<QVariantAnimation>> m_heightAnimations;
};
