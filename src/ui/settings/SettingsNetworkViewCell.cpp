/*
 * Fills one switch row from the network rules. configure remembers the item and sets every visible
 * part from the same inputs; a click on the switch arrives from the base row as switchClicked and
 * leaves as valueChanged with the remembered item. A row that was never configured has no item, so
 * its clicks are dropped.
 */
#include "ui/settings/SettingsNetworkViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsSwitch.h"

#include <QLabel>

SettingsNetworkViewCell::SettingsNetworkViewCell(linguaset::Localizer &localizer, QWidget *parent)
    : SettingsRowCell(localizer, {SettingsNetworkRules::switchRowHeight, QMargins(0, 8, 0, 8), true}, parent)
{
    titleField()->setObjectName(QStringLiteral("settingTitleField"));
    descriptionField()->setObjectName(QStringLiteral("settingDescriptionField"));
    addSwitch();
    showBadge(std::nullopt);
    connect(this, &SettingsRowCell::switchClicked, this, [this](bool on) {
        if (m_tabType)
            Q_EMIT valueChanged(*m_tabType, on);
    });
}

void SettingsNetworkViewCell::configure(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    m_tabType = item;
    const QString title = localizer().text(SettingsNetworkRules::titleKey(item));
    titleField()->setText(title);
    settingSwitch()->setOn(SettingsNetworkRules::isOn(item, inputs), false);
    const bool disabled = SettingsNetworkRules::isDisabled(item, inputs);
    setGreyed(disabled);
    const std::optional<int> descriptionKey = SettingsNetworkRules::descriptionKey(item);
    setDescription(descriptionKey ? localizer().text(*descriptionKey) : QString());
    settingSwitch()->setEnabled(!disabled);
    settingSwitch()->setAccessibleName(title);
    // Read back from the field, so this must follow setDescription or the switch would announce
    // the previous item's text.
    settingSwitch()->setAccessibleDescription(descriptionText());
    // A badge takes the switch's place; an empty result brings the switch back.
    showBadge(SettingsNetworkRules::badge(item, inputs));
    if (item == SettingsNetworkItem::trustedNetworks &&
        SettingsNetworkRules::badge(item, inputs) == ProtocolIndicatorViewState::alwaysOn)
        indicatorView()->indicatorButton()->setPopoverMessage(
            localizer().text(LocalizationKey::settingsNetworkTrustedNetworksAlwaysOnDesc));
}
