/*
 * Lays out a back button on the left and a settings button on the right, and forwards their clicks
 * to the delegate. The constructor builds the buttons, gives them titles and then starts observing
 * the localization. Each title goes through setTitle(), which keeps the visible text, the
 * accessible name and the colour together.
 */
#include "ui/mainwindow/locations/LocationTopView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QPushButton>

LocationTopView::LocationTopView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    m_goBackButton = new QPushButton(this);
    m_goBackButton->setObjectName(QStringLiteral("goBackButton"));
    FocusRing::attach(m_goBackButton);
    m_settingsButton = new QPushButton(this);
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    FocusRing::attach(m_settingsButton);
    for (QPushButton *button : {m_goBackButton, m_settingsButton}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(FontConstants::interMedium(13));
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_goBackButton);
    // The stretch takes the spare width and so pushes the two buttons to opposite ends.
    row->addStretch(1);
    row->addWidget(m_settingsButton);
    connect(m_settingsButton, &QPushButton::clicked, this, [this] {
        // The delegate is looked up at click time, so it may be set or changed after construction;
        // without one the click is dropped.
        if (m_delegate)
            m_delegate->didTapSettings();
    });
    connect(m_goBackButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->didTapGoBack();
    });
    // Both buttons must exist by now, as setTitle() uses them without a null check.
    setupUI();
    startObserveLocalization(m_localizer);
}

QColor LocationTopView::titleColor()
{
    return NSColor::fromHex(QStringLiteral("#F6FAFF"));
}

void LocationTopView::setTitle(QPushButton *button, const QString &title, const QColor &color)
{
    button->setText(title);
    button->setAccessibleName(title);
    // Replaces the button's whole style sheet, so any other rule set on it before is lost.
    // QColor::name() writes "#rrggbb", so an alpha value would be dropped.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(color.name()));
}

// Works in two passes: the localized texts are set first, then read back from the buttons and
// applied again with titleColor().
void LocationTopView::setupUI()
{
    setLocalizedTitles();
    setTitle(m_goBackButton, m_goBackButton->text(), titleColor());
    setTitle(m_settingsButton, m_settingsButton->text(), titleColor());
}

void LocationTopView::setLocalizedTitles()
{
    setTitle(m_goBackButton, m_localizer.text(LocalizationKey::topbarGoBack), Qt::white);
    setTitle(m_settingsButton, m_localizer.text(LocalizationKey::settingsTitle), Qt::white);
}

void LocationTopView::updateLocale()
{
    setLocalizedTitles();
}
