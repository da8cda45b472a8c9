#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/sections/QAUIStatusViewItem.h"

class QAUIHoverListView;
class QAUISectionActions;
class QLabel;
class QStandardItemModel;
class QToolButton;

// The status rows of the quick-access window: web gateway, posture badge, trusted network (while
// its policy is active) and, expanded, Always-On, split tunnelling and DNS filtering. It reads the
// daemon when it renders and changes no setting; the arrow collapses or expands it.
class QAUIStatusView : public QAUIStackMemberView,
                       public QAUIStackMemberDelegate,
                       public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit QAUIStatusView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIStatusView() override;

    // Reads and the collapsed choice; without them every flag reads off and the choice is kept here.
    QAUISectionActions *actions() const { return m_actions; }
    void setActions(QAUISectionActions *actions) { m_actions = actions; }

    // While false the section asks for no height.
    bool isSectionVisible() const { return m_isVisible; }
    void setSectionVisible(bool visible) { m_isVisible = visible; }
    // An explicit row list that, when not empty, replaces the default rows.
    void configure(const QList<QAUIStatusViewItem> &items) { m_configuredItems = items; }
    const QList<QAUIStatusViewItem> &configuredItems() const { return m_configuredItems; }
    QList<QAUIStatusViewItem> displayedItems() const;
    QAUIStatusFacts facts() const;

    void setupTitle();
    // Flips the collapsed choice, then refreshes.
    void toggleStatusView();
    // On the next turn: rebuilds the rows, sets the arrow and reports the height; 0.5 s later the
    // hover follows the new rows.
    void refreshStatusView();
    int contentHeight() const override;
    void updateLocale() override;

    QLabel *statusTitle() const { return m_statusTitle; }
    QAUIHoverListView *optionsTableView() const { return m_optionsTableView; }
    QToolButton *hideStatusViewButton() const { return m_hideStatusViewButton; }
    QStandardItemModel *rowsModel() const { return m_rows; }

private:
    bool isCollapsed() const;
    void reloadRows();

    QAUISectionContext &m_context;
    QAUISectionActions *m_actions = nullptr;
    bool m_isVisible = true;
    bool m_localCollapsed = true;
    QList<QAUIStatusViewItem> m_configuredItems;
    // The facts the rows were last built from while the daemon answered: without it the same rows
    // stay, under the same titles.
    QAUIStatusFacts m_lastKnownRows;

    QLabel *m_statusTitle = nullptr;
    QToolButton *m_hideStatusViewButton = nullptr;
    QAUIHoverListView *m_optionsTableView = nullptr;
    QStandardItemModel *m_rows = nullptr;
};
