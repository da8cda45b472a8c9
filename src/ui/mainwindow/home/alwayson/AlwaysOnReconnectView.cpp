/*
 * Builds a centred column of title, description and button, and keeps its texts in step with the
 * language. The constructor creates the widgets once, while setupTexts fills and sizes them and
 * runs again through updateLocale. A click on the button writes the setting through the link,
 * applies it and then tells the rest of the application through the notification center. The same
 * link answers whether the button may be shown.
 */
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/ImageHoverableButton.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSAttributedString.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/style/NSTextField.h"

#include <QLabel>
#include <QVBoxLayout>

QColor AlwaysOnReconnectView::descriptionFieldColor()
{
    return NSColor::fromHex(QStringLiteral("#81AEE0"));
}

QColor AlwaysOnReconnectView::alwaysOnButtonTitleColor()
{
    return NSColor::fromHex(QStringLiteral("#B8BCD0"));
}

AlwaysOnReconnectView::AlwaysOnReconnectView(linguaset::Localizer &localizer, HomeStatusLink &link,
                                             NotificationCenter &center, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_link(link), m_center(center)
{
    setObjectName(QStringLiteral("alwaysOnReconnectView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(12);

    m_attemptingToReconnectTitle = new QLabel(this);
    m_attemptingToReconnectTitle->setObjectName(QStringLiteral("attemptingToReconnectTitle"));
    m_attemptingToReconnectTitle->setAlignment(Qt::AlignCenter);
    m_attemptingToReconnectTitle->setWordWrap(true);
    m_attemptingToReconnectTitle->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 22));
    QPalette titlePalette = m_attemptingToReconnectTitle->palette();
    // QLabel paints plain text with the WindowText role, so that is the one to change for the
    // title colour.
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_attemptingToReconnectTitle->setPalette(titlePalette);
    layout->addWidget(m_attemptingToReconnectTitle);

    m_descriptionField = new QLabel(this);
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setWordWrap(true);
    m_descriptionField->setAlignment(Qt::AlignCenter);
    m_descriptionField->setFont(FontConstants::interRegular(14));
    // The fixed width makes the wrapped text break at the same place however wide the banner is.
    // With the side margins the column needs at least 24 + 420 + 24 = 468 pixels.
    m_descriptionField->setFixedWidth(420);
    layout->addWidget(m_descriptionField, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    m_disableAlwaysOnButton = new ImageHoverableButton(this);
    m_disableAlwaysOnButton->setObjectName(QStringLiteral("disableAlwaysOnButton"));
    m_disableAlwaysOnButton->setFont(FontConstants::interMedium(13));
    m_disableAlwaysOnButton->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_disableAlwaysOnButton, 0, Qt::AlignHCenter);
    connect(m_disableAlwaysOnButton, &QAbstractButton::clicked, this,
            &AlwaysOnReconnectView::disableAlwaysOnTap);

    // Must follow the creation of all three widgets, since setupTexts dereferences each of them.
    setupTexts();
    startObserveLocalization(m_localizer);
}

void AlwaysOnReconnectView::setupTexts()
{
    m_attemptingToReconnectTitle->setText(m_localizer.text(LocalizationKey::alwaysOnReconnectAttempting));
    const QString buttonTitle = m_localizer.text(LocalizationKey::alwaysOnReconnectDisableButton);
    m_disableAlwaysOnButton->setTitle(buttonTitle, alwaysOnButtonTitleColor());
    m_disableAlwaysOnButton->setAccessibleName(buttonTitle);
    QString description = m_localizer.text(LocalizationKey::alwaysOnReconnectDescription);
    // QString::arg warns when the text has no place marker, so a translation without %1 is used as
    // it stands. With the marker, "%1 is waiting" starts with the product name.
    if (description.contains(QLatin1String("%1")))
        description = description.arg(GlobalConstants::appProductName());
    NSTextField::setAttributedStringValue(
        m_descriptionField, NSAttributedString::styled(description, Qt::AlignHCenter, 20, 0,
                                                       m_descriptionField->font(), descriptionFieldColor()));
    // Title and style are set before the size hint is read, so that the measured width belongs to
    // the new text.
    m_disableAlwaysOnButton->applyTitleStyle(alwaysOnButtonTitleColor(), Qt::AlignHCenter);
    const QSize hint = m_disableAlwaysOnButton->sizeHint();
    // Recomputed for each language: a hint of 150 gives 190 and is raised to 200, while a hint of
    // 180 gives 220.
    m_disableAlwaysOnButton->setFixedSize(std::max(hint.width() + 40, 200), 40);
}

// QWidget's show() and hide() go through this virtual method, so they refresh the button too.
void AlwaysOnReconnectView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    refreshButtonVisibility();
}

void AlwaysOnReconnectView::refreshButtonVisibility()
{
    // Un-hiding the button while the banner itself is hidden puts nothing on screen; Qt shows the
    // child together with its parent.
    m_disableAlwaysOnButton->setHidden(m_link.isAlwaysOnEnforced());
}

void AlwaysOnReconnectView::updateLocale()
{
    setupTexts();
}

void AlwaysOnReconnectView::disableAlwaysOnTap()
{
    // The order matters: the setting is stored, then applied, and only then announced, so that
    // observers are not told before the change was handed over.
    m_link.setAlwaysOnSetting(false);
    m_link.applySettingsChanges();
    logweave::uiLogger().info(QStringLiteral("Posting 'settingsUpdated' notification.."));
    m_center.post(QString(settingsUpdatedNotification));
}
