#pragma once

#include "ui/settings/SettingsNetworkItem.h"

#include <QWidget>

#include <optional>

class QLabel;
class ProtocolIndicatorView;
class SettingsSwitch;
namespace linguaset {
class Localizer;
}

// One switch row of the Network tab: title, description, and the switch or a badge.
class SettingsNetworkViewCell : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsNetworkViewCell(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // Lays the row out for the item by the rules over the inputs.
    void configure(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);

    std::optional<SettingsNetworkItem> tabType() const { return m_tabType; }
    QLabel *settingTitleField() const { return m_settingTitleField; }
    QLabel *settingDescriptionField() const { return m_settingDescriptionField; }
    SettingsSwitch *settingSwitch() const { return m_settingSwitch; }
    ProtocolIndicatorView *indicatorView() const { return m_indicatorView; }

Q_SIGNALS:
    // The user flipped the switch.
    void valueChanged(SettingsNetworkItem item, bool newValue);

private:
    linguaset::Localizer &m_localizer;
    QLabel *m_settingTitleField = nullptr;
    QLabel *m_settingDescriptionField = nullptr;
    SettingsSwitch *m_settingSwitch = nullptr;
    ProtocolIndicatorView *m_indicatorView = nullptr;
    std::optional<SettingsNetworkItem> m_tabType;
};
