/*
 * Builds a settings row with a stretching text label on the left and a button on the right, and
 * reports each click together with the title the button shows at that moment. The constructor
 * creates both widgets and then styles the button; the label stays empty until configure() gives
 * it a text. Button titles come from the localizer each time updateButtonTitle() runs, so a
 * language change shows after a call to it or to configure().
 */
#include "ui/settings/SettingsUpdateViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsGeneralItem.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SettingsUpdateViewCell::SettingsUpdateViewCell(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("SettingsUpdateViewCell"));
    // The height comes from the shared row rules, so the row keeps the size those rules give the
    // version item.
    setFixedHeight(SettingsGeneralRules::rowHeight(SettingsGeneralItem::appVersion));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_settingTitleField = new QLabel(this);
    m_settingTitleField->setObjectName(QStringLiteral("settingTitleField"));
    // Plain text keeps a version string from being read as markup.
    m_settingTitleField->setTextFormat(Qt::PlainText);
    m_settingTitleField->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    SettingsStyle::setTextColor(m_settingTitleField, SettingsStyle::enabledTitleColor);
    // Stretch 1 gives the label the spare width, which pushes the button to the right edge.
    row->addWidget(m_settingTitleField, 1, Qt::AlignVCenter);
    m_checkUpdatesButton = new QPushButton(this);
    m_checkUpdatesButton->setObjectName(QStringLiteral("checkUpdatesButton"));
    FocusRing::attach(m_checkUpdatesButton);
    row->addWidget(m_checkUpdatesButton, 0, Qt::AlignVCenter);
    // Needs m_checkUpdatesButton, so it runs after the button is created.
    setupButton();
    connect(m_checkUpdatesButton, &QPushButton::clicked, this,
            [this] { Q_EMIT checkUpdatesTapped(m_checkUpdatesButton->text()); });
}

// White title on the accent background; grey while pressed; faded while unusable.
void SettingsUpdateViewCell::setupButton()
{
    m_checkUpdatesButton->setCursor(Qt::PointingHandCursor);
    m_checkUpdatesButton->setFont(FontConstants::interMedium(SettingsStyle::Font::listItem));
    m_checkUpdatesButton->setFixedHeight(32);
    const QColor accent = NSColor::accentBlue();
    // The rules have equal weight, so a later one wins where states overlap: a disabled button
    // takes the disabled colours even under the pointer. Alpha 128 of 255 is about half for the
    // text, and 102 of 255 is 40% for the background. The rgba() form needs the accent as separate
    // red, green and blue numbers, while name() gives it as one hex value for the opaque rules.
    m_checkUpdatesButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
            " padding: 0 18px; }"
            "QPushButton:hover { background: %2; }"
            "QPushButton:pressed { color: #B3B3B3; }"
            "QPushButton:focus { border: 1px solid %3; }"
            "QPushButton:disabled { color: rgba(255, 255, 255, 128); background: rgba(%4, %5, %6, 102); }")
            .arg(accent.name(), accent.lighter(115).name(), NSColor::lightAccentBlue().name(),
                 QString::number(accent.red()), QString::number(accent.green()),
                 QString::number(accent.blue())));
    updateButtonTitle();
}

void SettingsUpdateViewCell::updateButtonTitle()
{
    // The visible title and the accessible name are set together so they cannot drift apart.
    const QString title = m_localizer.text(LocalizationKey::checkForUpdatesTitle);
    m_checkUpdatesButton->setText(title);
    m_checkUpdatesButton->setAccessibleName(title);
}

void SettingsUpdateViewCell::configure(const QString &versionText, bool checkEnabled)
{
    m_settingTitleField->setText(versionText);
    m_checkUpdatesButton->setEnabled(checkEnabled);
    updateButtonTitle();
}
