/*
 * Draws one tab as a flat button over an underline, and reports clicks without selecting itself.
 * The owner calls configure() to set which tab it is and whether it is selected; the underline's
 * hidden flag is then the only record of that selection, which updateLocale() reads back when the
 * language changes.
 */
#include "ui/settings/SettingsTabView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/extensions/AccessibleRole.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/settings/SettingsStyle.h"

#include <QPushButton>
#include <QVBoxLayout>

SettingsTabView::SettingsTabView(linguaset::Localizer &localizer, QWidget *parent)
    : XibView(localizer, parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_titleButton = new QPushButton(content);
    m_titleButton->setObjectName(QStringLiteral("titleButton"));
    FocusRing::attach(m_titleButton);
    setAccessibleRole(m_titleButton, QAccessible::PageTab);
    m_titleButton->setFlat(true);
    m_titleButton->setCursor(Qt::PointingHandCursor);
    m_titleButton->setFont(FontConstants::interMedium(SettingsStyle::Font::tab));
    column->addWidget(m_titleButton);
    m_underlineView = new QWidget(content);
    m_underlineView->setObjectName(QStringLiteral("underlineView"));
    m_underlineView->setFixedHeight(SettingsStyle::underlineHeight);
    // A plain child widget paints its palette's Window colour only with this flag on.
    m_underlineView->setAutoFillBackground(true);
    QPalette palette = m_underlineView->palette();
    palette.setColor(QPalette::Window, SettingsStyle::underlineColor);
    m_underlineView->setPalette(palette);
    m_underlineView->hide();
    column->addWidget(m_underlineView);
    // Keeps the bar's height whether or not the underline shows.
    QSizePolicy keep = m_underlineView->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_underlineView->setSizePolicy(keep);
    setView(content);

    // Clicks before the first configure() are ignored, as there is no tab to name yet.
    connect(m_titleButton, &QPushButton::clicked, this, [this] {
        if (m_tabType)
            Q_EMIT didSelectTab(*m_tabType);
    });
}

bool SettingsTabView::isSelected() const
{
    // isHidden() reads the underline's own flag, so the answer holds even while the whole tab bar
    // is off screen.
    return !m_underlineView->isHidden();
}

void SettingsTabView::configure(SettingsMenuTab tabType, bool isSelected)
{
    // Stored first because applyTitle() reads it.
    m_tabType = tabType;
    applyTitle(isSelected);
    m_underlineView->setVisible(isSelected);
    setAccessibleChecked(m_titleButton, isSelected);
}

void SettingsTabView::updateLocale()
{
    if (m_tabType)
        applyTitle(isSelected());
}

// Needs m_tabType to be set, since it is dereferenced unchecked; both callers see to that.
void SettingsTabView::applyTitle(bool isSelected)
{
    const QString title = localizer()->text(SettingsMenuTabs::titleKey(*m_tabType));
    m_titleButton->setText(title);
    m_titleButton->setAccessibleName(title);
    const QColor color = isSelected ? QColor(Qt::white) : SettingsStyle::unselectedTabColor;
    // The text colour sits in the style sheet, so the sheet is rebuilt for each state. HexArgb
    // writes alpha first: the unselected 6F 9C D9 becomes #ff6f9cd9.
    m_titleButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 4px 2px; }"
                       "QPushButton:focus { outline: none; text-decoration: underline; }")
            .arg(color.name(QColor::HexArgb)));
}
