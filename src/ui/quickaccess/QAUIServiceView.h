#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/tables/HoverableTableView.h"
#include "ui/kit/views/WeakDelegate.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIServiceViewItem.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

class NSViewLayerBacked;
class QAUIRowTableView;

// The service rows that close the quick-access window's stacks: support, settings, sign out and
// quit (or the items configured), each an icon and a title under a separator line. A click hands
// the row's item to the delegate; no row stays selected.
class QAUIServiceView : public QAUIStackMemberView,
                        public QAUIStackMemberDelegate,
                        public linguaset::UILocalizableObserver,
                        private HoverableTableViewClickDelegate
{
    Q_OBJECT

public:
    explicit QAUIServiceView(QAUISectionContext &context, QWidget *parent = nullptr);

    NSViewLayerBacked *topLine() const { return m_topLine; }
    QAUIRowTableView *serviceTableView() const { return m_table; }
    ServiceViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ServiceViewDelegate *delegate) { m_delegate.set(delegate); }

    // The items shown: the configured ones, else all four.
    QList<QAUIServiceViewItem> displayedItems() const;
    void configure(const QList<QAUIServiceViewItem> &items);

    // 32 points a row plus 10.
    int contentHeight() const override;
    void updateLocale() override;

private:
    void tableViewDidClickRow(HoverableTableView *tableView, int row) override;
    void reloadData();

    QAUISectionContext &m_context;
    NSViewLayerBacked *m_topLine;
    QAUIRowTableView *m_table;
    WeakDelegate<ServiceViewDelegate> m_delegate;
    QList<QAUIServiceViewItem> m_configuredItems;
};
