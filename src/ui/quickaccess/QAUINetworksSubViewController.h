#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "ui/kit/tables/HoverableTableView.h"
#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"

#include <QList>

class MenuControllerDataSource;
class MenuControllerDelegate;
class NSButtonWithHandCursor;
class QAUIRowTableView;

// The networks submenu's content: the locations of one group, at most seven rows at a time;
// with more, arrows above and below step the list one row per press. A click (or Return) on a
// location hands it to the menu delegate and closes the submenu's window.
class QAUINetworksSubViewController : public NSViewControllerBase, private HoverableTableViewClickDelegate
{
    Q_OBJECT

public:
    static constexpr int maxVisibleRows = 7;
    static constexpr int arrowHeight = 24;
    static constexpr int rowHeight = 34; // 32 points and 2 between rows

    explicit QAUINetworksSubViewController(const ViewContext &context, QWidget *parent = nullptr);

    QAUIRowTableView *networksTableView() const { return m_table; }
    NSButtonWithHandCursor *headerArrow() const { return m_headerArrow; }
    NSButtonWithHandCursor *footerArrow() const { return m_footerArrow; }
    int headerArrowConstraint() const { return m_arrowHeight; }
    int footerArrowConstraint() const { return m_arrowHeight; }

    MenuControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) { m_dataSource = dataSource; }
    MenuControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) { m_delegate = delegate; }
    QAUINetworkGroupsViewItem networkItemType() const { return m_networkItemType; }

    // The group's locations from the data source; none without one.
    QList<ZQNetworkItem> networks() const;
    // The first row in view and how many rows are in view.
    int firstVisibleRow() const;
    int visibleRowCount() const;

    void scrollStepUp();
    void scrollStepDown();
    // Shows the group's locations and sizes the window to them.
    void configure(QAUINetworkGroupsViewItem networkItemType);
    // Arrows for eight or more locations; the window keeps its top edge.
    void updateHeightView();
    void activateRow(int row);

private:
    void tableViewDidClickRow(HoverableTableView *tableView, int row) override;
    void reloadData();

    QAUIRowTableView *m_table;
    NSButtonWithHandCursor *m_headerArrow;
    NSButtonWithHandCursor *m_footerArrow;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
    QAUINetworkGroupsViewItem m_networkItemType = QAUINetworkGroupsViewItem::privateNetworks;
    QList<ZQNetworkItem> m_shown;
    int m_arrowHeight = 0;
};
