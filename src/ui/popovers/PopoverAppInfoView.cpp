/*
 * Builds a small panel with a title, a version line and an OK button, and reports the button's
 * click to the delegate as a cancellation, since closing is the sole outcome. The version text is
 * stored so that updateTexts can put it into the localized sentence again whenever the language
 * changes.
 */
#include "ui/popovers/PopoverAppInfoView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/NSColor.h"
#include "ui/popovers/PopoverStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace popoverstyle;

PopoverAppInfoView::PopoverAppInfoView(linguaset::Localizer &localizer, QString versionText, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_versionText(std::move(versionText))
{
    setObjectName(QStringLiteral("popoverAppInfoView"));
    setFixedWidth(panelWidth);
    m_upToDateField = titleLabel(this, QStringLiteral("upToDateField"));
    m_appVersionField = descriptionLabel(this, QStringLiteral("appVersionField"));
    m_okButton = popoverstyle::confirmButton(this, QStringLiteral("okButton"));
    m_okButton->setLayerBackground(NSColor::accentBlue(), buttonRadius);
    m_okButton->setMinimumWidth(90);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(m_upToDateField);
    layout->addSpacing(10);
    layout->addWidget(m_appVersionField);
    layout->addSpacing(20);
    layout->addLayout(buttons);

    // The texts are filled in once by hand before observing starts; from then on updateLocale
    // refreshes them.
    connect(m_okButton, &QAbstractButton::clicked, this, &PopoverAppInfoView::cancelTap);
    updateTexts();
    startObserveLocalization(m_localizer);
}

PopoverAppInfoView::~PopoverAppInfoView() = default;

void PopoverAppInfoView::cancelTap()
{
    // Without a delegate the click has no effect; the panel does not hide itself.
    if (m_delegate)
        m_delegate->cancelled(m_okButton);
}

void PopoverAppInfoView::updateTexts()
{
    m_upToDateField->setText(m_localizer.text(LocalizationKey::popoverAppInfoUpToDate));
    // The version is an argument of the localized text, so each language can place it where its
    // sentence needs it.
    m_appVersionField->setText(
        m_localizer.text(LocalizationKey::popoverAppInfoLatestVersion, {m_versionText}));
    m_okButton->setTitle(m_localizer.text(LocalizationKey::okButton), Qt::white);
    m_okButton->setAccessibleName(m_okButton->text());
}

void PopoverAppInfoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no outline the fill alone forms the rounded shape, and the corners outside it are left
    // unpainted.
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(QRectF(rect()), panelRadius, panelRadius);
}
