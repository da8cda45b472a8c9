/*
 * Builds one title-and-switch row and fills it from SettingsGeneralRules, which works on facts
 * fetched through the callback at each use. The constructor lays out the widgets once; configure()
 * then picks the item and sets the parts to match, and until it has run a toggle is ignored. A
 * user's flip travels from switchClicked to toggleSwitch(), which either emits valueChanged or
 * puts the switch back.
 */
#include "ui/settings/SettingsSwitchViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsSwitch.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace {

TooltipHoverButton *iconButton(const QString &name, const QString &image, int size, QWidget *parent)
{
    auto *button = new TooltipHoverButton(parent);
    button->setObjectName(name);
    button->setImage(NSImage::imageNamed(image, [] { return NSImage(); }));
    button->setFixedSize(size, size);
    // No Tab stop of its own: its sentence is the switch's description.
    return button;
}

} // namespace

// The row height is the one the rules give for connectOnLaunch, whichever item configure() picks
// later.
SettingsSwitchViewCell::SettingsSwitchViewCell(linguaset::Localizer &localizer, Facts facts, QWidget *parent)
    : SettingsRowCell(localizer,
                      {SettingsGeneralRules::rowHeight(SettingsGeneralItem::connectOnLaunch),
                       QMargins(0, 0, 0, 0), false},
                      parent),
      m_facts(std::move(facts))
{
    titleField()->setObjectName(QStringLiteral("settingTitleField"));
    m_infoButton = iconButton(QStringLiteral("infoButton"), QStringLiteral("automatic_info_icon"), 16, this);
    titleLine()->insertWidget(1, m_infoButton, 0, Qt::AlignVCenter);
    m_lockButton = iconButton(QStringLiteral("lockButton"), QStringLiteral("lockIcon"), 24, this);
    m_lockButton->hide();
    addTrailing(m_lockButton);
    addSwitch();
    // Fades the whole drawn switch, on top of the alpha in its disabled colours. The switch owns
    // the effect once it is set.
    m_switchOpacity = new QGraphicsOpacityEffect(settingSwitch());
    m_switchOpacity->setOpacity(1.0);
    settingSwitch()->setGraphicsEffect(m_switchOpacity);
    // Must follow addSwitch(), since it replaces the colours of an existing switch.
    applySwitchColors();
    showBadge(std::nullopt);
    connect(this, &SettingsRowCell::switchClicked, this, &SettingsSwitchViewCell::toggleSwitch);
}

void SettingsSwitchViewCell::applySwitchColors()
{
    settingSwitch()->setOnColor(onSwitchColor);
    settingSwitch()->setOffColor(offSwitchColor);
    settingSwitch()->setDisabledOnColor(disabledOnSwitchColor);
    settingSwitch()->setDisabledOffColor(disabledOffSwitchColor);
}

qreal SettingsSwitchViewCell::switchOpacity() const
{
    return m_switchOpacity->opacity();
}

void SettingsSwitchViewCell::configure(SettingsGeneralItem item)
{
    m_tabType = item;
    // With no callback the rules work on default inputs.
    const SettingsGeneralInputs facts = m_facts ? m_facts() : SettingsGeneralInputs();
    const QString title = localizer().text(SettingsGeneralRules::titleKey(item));
    titleField()->setText(title);
    settingSwitch()->setOn(SettingsGeneralRules::isOn(item, facts), false);

    const SettingsGeneralRules::SwitchRowLayout layout = SettingsGeneralRules::switchRowLayout(item, facts);
    showBadge(layout.badge);
    m_lockButton->setVisible(layout.showsLock);
    if (layout.showsLock) {
        m_lockButton->setPopoverMessage(localizer().text(LocalizationKey::lockedByAdminTooltip),
                                        lockTooltipWidth);
        m_lockButton->setAccessibleName(localizer().text(LocalizationKey::lockedByAdminTooltip));
    }
    // Greying follows switchEnabled while the lock icon follows showsLock: two separate answers
    // from the rules.
    const bool locked = !layout.switchEnabled;
    settingSwitch()->setEnabled(!locked);
    m_switchOpacity->setOpacity(locked ? 0.5 : 1.0);
    setGreyed(locked);

    const std::optional<int> infoKey = SettingsGeneralRules::descriptionKey(item);
    const QString info =
        infoKey ? localizer().text(*infoKey, {GlobalConstants::appProductName()}) : QString();
    m_infoButton->setPopoverMessage(info);
    m_infoButton->setAccessibleName(info);
    settingSwitch()->setAccessibleName(title);
    // A row showing the lock has its reason read out first, then the information text.
    settingSwitch()->setAccessibleDescription(
        layout.showsLock ? localizer().text(LocalizationKey::lockedByAdminTooltip) + QLatin1Char(' ') + info
                         : info);
}

void SettingsSwitchViewCell::toggleSwitch()
{
    if (!m_tabType)
        return;
    // The facts are read again because the lock may have changed since the last configure().
    const SettingsGeneralInputs facts = m_facts ? m_facts() : SettingsGeneralInputs();
    if (SettingsGeneralRules::isLocked(*m_tabType, facts)) {
        // The switch has already moved by now, so it is set back to the value the facts give.
        settingSwitch()->setOn(SettingsGeneralRules::isOn(*m_tabType, facts), false);
        return;
    }
    Q_EMIT valueChanged(*m_tabType, settingSwitch()->on());
}
