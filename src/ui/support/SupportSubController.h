#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/support/SupportControllerModel.h"
#include "ui/support/SupportTab.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class ContactInfoView;
class LogsFolderAccess;
class NotificationCenter;
class QLabel;
class QListView;
class ResetAgentActions;
class ResetButtonView;
class Scheduler;
class SupportActions;
class SupportTableModel;
class TroubleshootingFlow;
class TroubleshootingPopover;

namespace linguaset {
class Localizer;
}

// The support tab of the main window and of the tenant-awareness window: the guide, live-chat
// and troubleshooting rows, the contact block and the reset-agent button, all as the daemon's
// configuration says. The page is built when first asked for. Main thread.
class SupportSubController : public QObject,
                             public appnav::SupportTabScreen,
                             public linguaset::UILocalizableObserver,
                             public ReleasableView
{
    Q_OBJECT

public:
    struct Environment
    {
        // The router's external-link opener.
        std::function<void(const QUrl &)> openExternalLink;
        // Full-application mode, the window forward on its support tab.
        std::function<void()> openSupportController;
    };

    SupportSubController(SupportActions &actions, LogsFolderAccess &logsFolder,
                         std::shared_ptr<ResetAgentActions> resetActions, Environment environment,
                         NotificationCenter &notifications, Scheduler &scheduler,
                         linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~SupportSubController() override;

    QString description() const override { return QStringLiteral("SupportSubController"); }
    QWidget *view() const override;
    // The daemon's configuration stays in the model; a new page shows it.
    void releaseView() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void updateLocale() override;

    // "settingsUpdated": the refresh runs on the main thread.
    void updateSettings();
    void onSupportTableClicked(int row);
    void runTroubleshootingTap();

    const QList<SupportTab> &supportTabsInOrder() const;
    SupportControllerModel &model() { return m_model; }
    TroubleshootingFlow &troubleshootingFlow() const { return *m_flow; }
    TroubleshootingPopover &troubleshootingPopover() const { return *m_popover; }
    QListView *supportTableView() const { return m_supportTableView; }
    ContactInfoView *contactInfoView() const { return m_contactInfoView; }
    ResetButtonView *resetView() const { return m_resetView; }
    QLabel *supportTitleField() const { return m_supportTitleField; }

private:
    void buildView() const;
    void refresh(bool placeResetInSettings, bool resetVisibility);
    void setupSupportTabs();
    void updateTitle();
    // True when the link was handed to the opener; a link that is not a web address is refused
    // with a message instead.
    bool openGuideTapped();
    bool liveChatTap();
    void refuseLink(SupportTab tab);
    void onLogsCollected();
    // Half a second later: the popover with the collection's result over the tab's window.
    void presentResultLater();

    SupportActions &m_actions;
    std::shared_ptr<ResetAgentActions> m_resetActions;
    Environment m_env;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    SupportControllerModel m_model;
    std::unique_ptr<TroubleshootingFlow> m_flow;
    std::unique_ptr<TroubleshootingPopover> m_popover;
    quint64 m_settingsObserver = 0;
    NotificationCenter &m_notifications;

    mutable QPointer<QWidget> m_view;
    mutable QListView *m_supportTableView = nullptr;
    mutable SupportTableModel *m_tableModel = nullptr;
    mutable ContactInfoView *m_contactInfoView = nullptr;
    mutable ResetButtonView *m_resetView = nullptr;
    mutable QLabel *m_supportTitleField = nullptr;
    QList<SupportTab> m_tabs;
    // A collection's result not shown yet: shown when the tab is next shown.
    bool m_resultPending = false;
};
