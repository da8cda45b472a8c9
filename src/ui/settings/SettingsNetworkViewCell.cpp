#include "ui/settings/SettingsNetworkViewCell.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

SettingsNetworkViewCell::SettingsNetworkViewCell(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setFixedHeight(SettingsNetworkRules::switchRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(16);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_settingTitleField = new QLabel(this);
    m_settingTitleField->setObjectName(QStringLiteral("settingTitleField"));
    m_settingTitleField->setTextFormat(Qt::PlainText);
    m_settingTitleField->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    m_settingDescriptionField = new QLabel(this);
    m_settingDescriptionField->setObjectName(QStringLiteral("settingDescriptionField"));
    m_settingDescriptionField->setTextFormat(Qt::PlainText);
    m_settingDescriptionField->setWordWrap(true);
    m_settingDescriptionField->setFont(FontConstants::interRegular(SettingsStyle::Font::rowDescription));
    texts->addStretch(1);
    texts->addWidget(m_settingTitleField);
    texts->addWidget(m_settingDescriptionField);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    m_settingSwitch = new SettingsSwitch(this);
    m_settingSwitch->setObjectName(QStringLiteral("settingSwitch"));
    m_settingSwitch->setFixedSize(40, 20);
    m_settingSwitch->setOffColor(SettingsStyle::offSwitchColor);
    m_settingSwitch->setDisabledOffColor(SettingsStyle::disabledOffSwitchColor);
    row->addWidget(m_settingSwitch, 0, Qt::AlignVCenter);

    m_indicatorView = new ProtocolIndicatorView(localizer, this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->hide();
    row->addWidget(m_indicatorView, 0, Qt::AlignVCenter);

    connect(m_settingSwitch, &SettingsSwitch::clicked, this, [this] {
        if (m_tabType)
            Q_EMIT valueChanged(*m_tabType, m_settingSwitch->on());
    });
}

void SettingsNetworkViewCell::configure(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    m_tabType = item;
    const QString title = m_localizer.text(SettingsNetworkRules::titleKey(item));
    m_settingTitleField->setText(title);
    m_settingSwitch->setOn(SettingsNetworkRules::isOn(item, inputs), false);
    const bool disabled = SettingsNetworkRules::isDisabled(item, inputs);
    setTextColor(m_settingTitleField,
                 disabled ? SettingsStyle::disabledTitleColor : SettingsStyle::enabledTitleColor);
    setTextColor(m_settingDescriptionField,
                 disabled ? SettingsStyle::disabledDescriptionColor : SettingsStyle::enabledDescriptionColor);
    const std::optional<int> descriptionKey = SettingsNetworkRules::descriptionKey(item);
    m_settingDescriptionField->setText(descriptionKey ? m_localizer.text(*descriptionKey) : QString());
    m_settingSwitch->setEnabled(!disabled);
    m_settingSwitch->setAccessibleName(title);
    m_settingSwitch->setAccessibleDescription(m_settingDescriptionField->text());

    if (const std::optional<ProtocolIndicatorViewState> badge = SettingsNetworkRules::badge(item, inputs)) {
        m_settingSwitch->hide();
        m_indicatorView->configure(*badge);
        m_indicatorView->show();
    } else {
        m_indicatorView->hide();
        m_settingSwitch->show();
    }
}
