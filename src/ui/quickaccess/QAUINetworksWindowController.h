#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ViewContext.h"
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"
#include "ui/quickaccess/QAUISelectableRow.h"

#include <QPointer>

#include <optional>

class MenuControllerDataSource;
class MenuControllerDelegate;
class QAUINetworksSubViewController;
class QAUIPanelWindow;
class QWidget;

// The networks submenu's window beside the quick-access panel: which group it shows and which
// group row it belongs to (drawn selected while the submenu is open). The window is made with
// the panel window as its parent, so it stays above it.
class QAUINetworksWindowController : public linguaset::UILocalizableObserver
{
public:
    QAUINetworksWindowController(const ViewContext &context, QWidget *parentWindow);
    ~QAUINetworksWindowController() override;

    // The window's title (and its list's name) in the new language.
    void updateLocale() override;

    QAUIPanelWindow *window() const { return m_window; }
    QAUINetworksSubViewController *contentViewController() const { return m_content; }

    MenuControllerDataSource *dataSource() const;
    void setDataSource(MenuControllerDataSource *dataSource);
    MenuControllerDelegate *delegate() const;
    void setDelegate(MenuControllerDelegate *delegate);

    const QAUISelectableRow &parentView() const { return m_parentView; }
    std::optional<QAUINetworkGroupsViewItem> networkItemType() const { return m_networkItemType; }

    // The old row loses its selected look, the new one (when valid) gets it.
    void select(const QAUISelectableRow &parentView);
    void update(QAUINetworkGroupsViewItem networkItemType);
    // Closes the window; the group row loses its selected look.
    void close();
    bool isVisible() const;

private:
    linguaset::Localizer &m_localizer;
    QPointer<QAUIPanelWindow> m_window;
    QAUINetworksSubViewController *m_content;
    QAUISelectableRow m_parentView;
    std::optional<QAUINetworkGroupsViewItem> m_networkItemType;
};
