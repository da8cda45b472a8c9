/*
 * Lays out a centred row of icon-and-title chips from a list of optional options. configure()
 * stores the list, throws away the old chips and makes a new button for each option that is set;
 * refreshTexts() runs the same path again with the stored list, so the titles are looked up anew.
 * Two lists are kept: the one given, with its gaps, and the one shown.
 */
#include "ui/mainwindow/tenantawareness/TenantAwarenessChipRow.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int kChipHeight = 33;

QPushButton *makeChip(const QString &title, const QString &imageName, QWidget *parent)
{
    auto *chip = new QPushButton(title, parent);
    chip->setObjectName(QStringLiteral("optionChip"));
    chip->setAccessibleName(title);
    chip->setFocusPolicy(Qt::TabFocus);
    chip->setFixedHeight(kChipHeight);
    chip->setFont(FontConstants::interMedium(12));
    chip->setIcon(NSImage::imageNamed(imageName).icon());
    chip->setIconSize(QSize(14, 14));
    // The radius of 16 is just under half the height of 33, so the ends come out almost as half
    // circles; change the two together.
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                       " border-radius: 16px; padding: 0 12px; }"
                                       "QPushButton:focus { border: 1px solid %3; }")
                            .arg(NSColor::fromHex(QStringLiteral("#6F9CD9")).name(),
                                 NSColor::hoverBackground().name(), NSColor::lightAccentBlue().name()));
    return chip;
}

} // namespace

TenantAwarenessChipRow::TenantAwarenessChipRow(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("optionsView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    setMinimumHeight(kChipHeight);
}

void TenantAwarenessChipRow::configure(const QList<std::optional<TenantAwarenessChips::Chip>> &options)
{
    // refreshTexts() passes m_options itself, so options may be this very list: it must stay
    // untouched until the loop below has read it.
    m_options = options;
    m_shown.clear();
    // takeAt() hands over the layout item but does not delete its widget, so both go here; a
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_layout->addStretch(1);
    for (const std::optional<TenantAwarenessChips::Chip> &option : options) {
        if (!option)
            continue;
        m_shown << *option;
        const bool swg = *option == TenantAwarenessChips::Chip::swg;
        m_layout->addWidget(makeChip(m_localizer.text(swg ? LocalizationKey::secureInternetAccessTitle
                                                          : LocalizationKey::trustedNetworkOnTitle),
                                     QStringLiteral("alwaysOnIcon"), this));
    }
    m_layout->addStretch(1);
}

void TenantAwarenessChipRow::refreshTexts()
{
    if (!m_shown.isEmpty())
        configure(m_options);
}
