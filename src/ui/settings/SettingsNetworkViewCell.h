#pragma once

#include "ui/settings/SettingsNetworkItem.h"
#include "ui/settings/SettingsRowCell.h"

#include <optional>

// One switch row of the Network tab: title, description, and the switch or a badge.
class SettingsNetworkViewCell : public SettingsRowCell
{
    Q_OBJECT

public:
    explicit SettingsNetworkViewCell(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // Lays the row out for the item by the rules over the inputs.
    void configure(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);

    std::optional<SettingsNetworkItem> tabType() const { return m_tabType; }
    QLabel *settingTitleField() const { return titleField(); }
    QLabel *settingDescriptionField() const { return descriptionField(); }

Q_SIGNALS:
    // The user flipped the switch.
    void valueChanged(SettingsNetworkItem item, bool newValue);

private:
    std::optional<SettingsNetworkItem> m_tabType;
};
