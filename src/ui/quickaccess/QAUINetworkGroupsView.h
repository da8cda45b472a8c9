#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/tables/HoverableTableView.h"
#include "ui/kit/views/WeakDelegate.h"
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

#include <QColor>

#include <memory>

class QAUIRowTableView;

// The group rows of the signed-in quick-access window: private and shared networks, each with
// its icon and an arrow, only the groups that have locations. A click asks the delegate to open
// (or close) the group's submenu; the open group's row is drawn selected under a faint hover.
class QAUINetworkGroupsView : public QAUIStackMemberView,
                              public QAUIStackMemberDelegate,
                              public linguaset::UILocalizableObserver,
                              private HoverableTableViewClickDelegate
{
    Q_OBJECT

public:
    explicit QAUINetworkGroupsView(QAUISectionContext &context, QWidget *parent = nullptr);

    QColor hoverColor() const { return m_hoverColor; }
    QColor selectionColor() const { return m_selectionColor; }
    QAUIRowTableView *networkItemsTableView() const { return m_table; }
    QAUINetworkGroupsViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QAUINetworkGroupsViewDelegate *delegate) { m_delegate.set(delegate); }

    // The daemon's locations as last reported (null before any).
    std::shared_ptr<ZQNetworksModel> networks() const { return m_networks; }
    // The groups shown now, in row order.
    QList<QAUINetworkGroupsViewItem> groups() const { return m_groups; }

    // Rebuilds the rows from the daemon's locations and reports the height, not animated.
    void reloadGroups();
    // No row selected, then reloadGroups().
    void deselectAll();
    // 34 points a group.
    int contentHeight() const override;
    // A click (or Return) on a row.
    void activateRow(int row);
    void updateLocale() override;

private:
    void tableViewDidClickRow(HoverableTableView *tableView, int row) override;

    QAUISectionContext &m_context;
    QColor m_hoverColor;
    QColor m_selectionColor;
    QAUIRowTableView *m_table;
    WeakDelegate<QAUINetworkGroupsViewDelegate> m_delegate;
    QList<QAUINetworkGroupsViewItem> m_groups;
    std::shared_ptr<ZQNetworksModel> m_networks;
};
