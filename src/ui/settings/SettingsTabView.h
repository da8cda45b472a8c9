#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/XibView.h"
#include "ui/settings/SettingsMenuTab.h"

#include <optional>

class QPushButton;
class QWidget;

// One tab of the settings tab bar: its title, white and underlined while selected.
class SettingsTabView : public XibView, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit SettingsTabView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(SettingsMenuTab tabType, bool isSelected);
    std::optional<SettingsMenuTab> tabType() const { return m_tabType; }
    bool isSelected() const;
    QPushButton *titleButton() const { return m_titleButton; }
    QWidget *underlineView() const { return m_underlineView; }

    void updateLocale() override;

Q_SIGNALS:
    // The title was clicked (or pressed with the keyboard).
    void didSelectTab(SettingsMenuTab tab);

private:
    void applyTitle(bool isSelected);

    QPushButton *m_titleButton = nullptr;
    QWidget *m_underlineView = nullptr;
    std::optional<SettingsMenuTab> m_tabType;
};
