#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQPublicIPInfo.h"
#include "platform/localization/UILocalizableObserver.h"
#include "shared/Scheduler.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"
#include "ui/quickaccess/sections/QAUIQuickAccessView.h"

#include <QPointer>

#include <optional>

class QAUIFlagLoader;
class QAUIHoverListView;
class QAUISectionActions;
class QLabel;
class QStandardItemModel;

// The connection in use in the quick-access window: the selected location with its state area
// and, while connected, the public IP and the time connected. No room while disconnected. The IP
// row is redrawn 1.5 s after the last address change; a time tick redraws the time row alone.
class QAUINetworkView : public QAUIStackMemberView,
                        public QAUIStackMemberDelegate,
                        public QAUINetworkCellViewDelegate,
                        public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ipAddressDebounce{1500};

    explicit QAUINetworkView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUINetworkView() override;

    // Receives location choices (the signed-in controller); not owned.
    QAUIQuickAccessViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QAUIQuickAccessViewDelegate *delegate) { m_delegate = delegate; }
    // Reads and the home screen's connect action; without them flags read off and a press that
    // would disconnect does nothing.
    QAUISectionActions *actions() const { return m_actions; }
    void setActions(QAUISectionActions *actions) { m_actions = actions; }
    void setFlagLoader(QAUIFlagLoader *loader);

    // Rows from the connection state, a full redraw, the height reported.
    void reloadView();
    void updateIpAddress(const ZQPublicIPInfo &ipAddress);
    // Stores the text; while connected, redraws the time row alone.
    void updateTimeConnected(const QString &timeConnected);
    // Not connected: the IP reads "Refreshing..." again (after the debounce). Connected and on
    // screen: the address is asked for.
    void updateVPNState();
    void setupTitle();
    // Redraws the IP row now.
    void reloadIpAddress();
    int contentHeight() const override;
    // The selected-location row's button.
    void onConnectButtonClick(const std::optional<ZQNetworkItem> &network) override;
    void updateLocale() override;

    const QList<QAUINetworkViewItem> &items() const { return m_items; }
    const ZQPublicIPInfo &ipAddressValue() const { return m_ipAddressValue; }
    const QString &timeConnectedValue() const { return m_timeConnectedValue; }
    QLabel *networkTitle() const { return m_networkTitle; }
    QAUIHoverListView *networkOptionsTableView() const { return m_networkOptionsTableView; }
    QStandardItemModel *rowsModel() const { return m_rows; }
    // The location the first row shows.
    std::optional<ZQNetworkItem> rowNetwork() const { return m_rowNetwork; }

protected:
    // Shown while connected: the address is asked for.
    void showEvent(QShowEvent *event) override;

private:
    // Asks for the public IP once on the next turn, when still connected and on screen.
    void requestAddress();
    void updateItems();
    void reloadTable();
    void reloadRow(QAUINetworkViewItem item);
    void configureSelectedLocation();
    // The state area after a change of the row's highlight.
    void updateStateView();
    void rowClicked(int row, QPoint pos);
    void rowActivated(int row);
    void setIpAddressValue(const ZQPublicIPInfo &value);
    QString rowValue(QAUINetworkViewItem item) const;

    QAUISectionContext &m_context;
    QAUIQuickAccessViewDelegate *m_delegate = nullptr;
    QAUISectionActions *m_actions = nullptr;
    QAUIFlagLoader *m_flagLoader = nullptr;

    QList<QAUINetworkViewItem> m_items;
    ZQPublicIPInfo m_ipAddressValue;
    QString m_timeConnectedValue = QStringLiteral("00:00:00");
    Scheduler::Handle m_ipDebounce;
    bool m_addressRequested = false;
    std::optional<ZQNetworkItem> m_rowNetwork;

    QLabel *m_networkTitle = nullptr;
    QAUIHoverListView *m_networkOptionsTableView = nullptr;
    QStandardItemModel *m_rows = nullptr;
};
