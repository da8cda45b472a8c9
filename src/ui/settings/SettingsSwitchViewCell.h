#pragma once

#include "ui/settings/SettingsGeneralItem.h"
#include "ui/settings/SettingsRowCell.h"

#include <QColor>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class TooltipHoverButton;

// One switch row of the General tab: the title with its information button, the lock shown
// while the organisation fixes the value, and the switch, or the Always-On badge instead of it
// for connect on launch. It reads its item's facts afresh whenever it is configured or toggled and
// reports the user's toggles; a toggle of a locked row puts the switch back and reports nothing.
class SettingsSwitchViewCell : public SettingsRowCell
{
    Q_OBJECT

public:
    // What the rules read now.
    using Facts = std::function<SettingsGeneralInputs()>;

    static inline const QColor onSwitchColor{0x2B, 0x7B, 0xFA};
    static inline const QColor offSwitchColor{0x0E, 0x36, 0x76};
    static inline const QColor disabledOnSwitchColor{0x2B, 0x7B, 0xFA, 0x80};
    static inline const QColor disabledOffSwitchColor{0x0E, 0x36, 0x76, 0x80};
    static constexpr qreal lockTooltipWidth = 220;

    SettingsSwitchViewCell(linguaset::Localizer &localizer, Facts facts, QWidget *parent = nullptr);

    void configure(SettingsGeneralItem item);
    // The switch's action: reports the new position unless the row is locked.
    void toggleSwitch();
    void applySwitchColors();

    std::optional<SettingsGeneralItem> tabType() const { return m_tabType; }
    QLabel *settingTitleField() const { return titleField(); }
    TooltipHoverButton *infoButton() const { return m_infoButton; }
    TooltipHoverButton *lockButton() const { return m_lockButton; }
    // The switch's opacity (0.5 while locked).
    qreal switchOpacity() const;

Q_SIGNALS:
    void valueChanged(SettingsGeneralItem item, bool newValue);

private:
    Facts m_facts;
    TooltipHoverButton *m_infoButton = nullptr;
    TooltipHoverButton *m_lockButton = nullptr;
    QGraphicsOpacityEffect *m_switchOpacity = nullptr;
    std::optional<SettingsGeneralItem> m_tabType;
};
