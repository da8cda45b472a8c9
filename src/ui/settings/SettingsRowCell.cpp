/*
 * Lays out the shared settings row: texts on the left, an optional control, and the badge at the
 * right end. The description and the switch are optional; their pointers are tested before use, so
 * callers need not know the row's shape. A subclass adds its control after this constructor has
 * run, and showBadge then decides whether the badge or the switch is seen.
 */
#include "ui/settings/SettingsRowCell.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSTextField.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsRowCell::SettingsRowCell(linguaset::Localizer &localizer, const Shape &shape, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setFixedHeight(shape.height);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(shape.margins);
    m_row->setSpacing(16);

    m_texts = new QVBoxLayout;
    m_texts->setSpacing(4);
    m_titleLine = new QHBoxLayout;
    m_titleLine->setContentsMargins(0, 0, 0, 0);
    m_titleLine->setSpacing(6);
    m_titleField = new QLabel(this);
    m_titleField->setTextFormat(Qt::PlainText);
    m_titleField->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    m_titleLine->addWidget(m_titleField);
    m_titleLine->addStretch(1);
    // This stretch and the closing one centre the texts vertically. The closing one must stay the
    // last item, as the protocol row inserts its note just before it.
    m_texts->addStretch(1);
    m_texts->addLayout(m_titleLine);
    if (shape.withDescription) {
        m_descriptionField = new QLabel(this);
        m_descriptionField->setTextFormat(Qt::PlainText);
        m_descriptionField->setWordWrap(true);
        m_descriptionField->setFont(FontConstants::interRegular(SettingsStyle::Font::rowDescription));
        m_texts->addWidget(m_descriptionField);
    }
    m_texts->addStretch(1);
    // The stretch factor gives the texts the spare width and pushes the control and the badge to
    // the right.
    m_row->addLayout(m_texts, 1);

    m_indicatorView = new ProtocolIndicatorView(localizer, this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_row->addWidget(m_indicatorView, 0, Qt::AlignVCenter);
    // Starts the row in the enabled colours; it needs the labels made above.
    setGreyed(false);
}

// Inserts just before the badge, so widgets stand in the order they were added and the badge stays
// last.
void SettingsRowCell::addTrailing(QWidget *widget)
{
    m_row->insertWidget(m_row->indexOf(m_indicatorView), widget, 0, Qt::AlignVCenter);
}

SettingsSwitch *SettingsRowCell::addSwitch()
{
    // A repeated call returns the existing switch, so there is no second control and no doubled
    // switchClicked.
    if (m_settingSwitch)
        return m_settingSwitch;
    m_settingSwitch = new SettingsSwitch(this);
    m_settingSwitch->setObjectName(QStringLiteral("settingSwitch"));
    m_settingSwitch->setFixedSize(40, 20);
    m_settingSwitch->setOffColor(SettingsStyle::offSwitchColor);
    m_settingSwitch->setDisabledOffColor(SettingsStyle::disabledOffSwitchColor);
    addTrailing(m_settingSwitch);
    // A screen reader names the switch by the row's title.
    m_titleField->setBuddy(m_settingSwitch);
    connect(m_settingSwitch, &SettingsSwitch::clicked, this,
            [this] { Q_EMIT switchClicked(m_settingSwitch->on()); });
    return m_settingSwitch;
}

void SettingsRowCell::setGreyed(bool greyed)
{
    SettingsStyle::setTextColor(m_titleField, greyed ? SettingsStyle::disabledTitleColor
                                                     : SettingsStyle::enabledTitleColor);
    if (m_descriptionField) {
        SettingsStyle::setTextColor(m_descriptionField, greyed ? SettingsStyle::disabledDescriptionColor
                                                               : SettingsStyle::enabledDescriptionColor);
    }
}

// A row built without a description drops the text silently, and descriptionText then gives an
// empty string.
void SettingsRowCell::setDescription(const QString &text)
{
    if (m_descriptionField)
        NSTextField::setStyledText(m_descriptionField, text);
}

QString SettingsRowCell::descriptionText() const
{
    return m_descriptionField ? NSTextField::stringValue(m_descriptionField) : QString();
}

// Shows either the badge or the switch and hides the other. An empty value brings the switch back;
// in a row that has none, only the texts remain.
void SettingsRowCell::showBadge(std::optional<ProtocolIndicatorViewState> badge)
{
    if (badge) {
        if (m_settingSwitch)
            m_settingSwitch->hide();
        m_indicatorView->configure(*badge);
        m_indicatorView->show();
        return;
    }
    m_indicatorView->hide();
    if (m_settingSwitch)
        m_settingSwitch->show();
}
