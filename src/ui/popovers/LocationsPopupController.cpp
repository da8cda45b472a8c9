/*
 * Stacks a title over a word-wrapped description and fills both from localized texts picked by the
 * popup state. The labels stay blank until the first updateTexts(), which runs on each show and on
 * a locale change.
 */
#include "ui/popovers/LocationsPopupController.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"

#include <QLabel>
#include <QVBoxLayout>

LocationsPopupController::LocationsPopupController(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_popupTitleField(new QLabel(this)),
      m_popupDescriptionField(new QLabel(this))
{
    setObjectName(QStringLiteral("LocationsPopupController"));
    m_popupTitleField->setObjectName(QStringLiteral("popupTitleField"));
    m_popupTitleField->setFont(FontConstants::interMedium(13));
    m_popupDescriptionField->setObjectName(QStringLiteral("popupDescriptionField"));
    m_popupDescriptionField->setFont(FontConstants::interRegular(12));
    m_popupDescriptionField->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(m_popupTitleField);
    layout->addWidget(m_popupDescriptionField);
    // Comes after both labels exist, since updateLocale() writes to them.
    startObserveLocalization(m_localizer);
}

void LocationsPopupController::updateTexts()
{
    // Title and description keys follow each other: 165/166, 167/168, 169/170.
    const int title = 165 + 2 * int(m_popupState);
    // For splitTunnel, value 1, the title key is 167 and the description key 168.
    m_popupTitleField->setText(m_localizer.text(title));
    m_popupDescriptionField->setText(m_localizer.text(title + 1));
}

void LocationsPopupController::showEvent(QShowEvent *event)
{
    // Refreshed before the base handler, so a state set while hidden is picked up now.
    updateTexts();
    QWidget::showEvent(event);
}
