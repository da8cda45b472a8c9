/*
 * Shows the interface language on a button and lets the user pick another from its menu. The index
 * of the current language in the fixed table is the shared state: the menu and the button's text
 * are both rebuilt from it. A choice made by pointer or keyboard reaches selectLanguage, which
 * stores the new index, redraws and then emits the signal; configure follows the same path from a
 * locale but emits nothing. Menu items carry their table index as data, which is how a chosen item
 * leads back to its language.
 */
#include "ui/settings/SettingsLanguageViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/HoverMenuItemView.h"
#include "ui/settings/SettingsGeneralItem.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QWidgetAction>

using linguaset::AppLocale;

namespace {

constexpr int popUpHeight = 28;
// Tag of the title item: it names the current language and chooses nothing.
constexpr int titleItemTag = -1;
// Used for both drawing the chevron and reserving its room beside the text, so the two stay in
// step.
constexpr int chevronSize = 14;

// The pop-up button: the language's name in a white rounded frame (light blue under the pointer
// or the keyboard) with a chevron.
class PopUpButton : public QPushButton
{
public:
    explicit PopUpButton(QWidget *parent) : QPushButton(parent)
    {
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads
        // underMouse, and the frame's colour would otherwise lag behind.
        setAttribute(Qt::WA_Hover);
        FocusRing::attach(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool lit = underMouse() || hasFocus() || isDown();
        painter.setPen(QPen(lit ? NSColor::lightAccentBlue() : QColor(Qt::white), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the straight
        // edges sharp and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // The right side gives up 14 + 16 = 30 pixels. The chevron starts 22 pixels from the right
        // edge, so 8 pixels remain between it and the longest text, which is elided to fit.
        const QRect textArea = rect().adjusted(12, 0, -(chevronSize + 16), 0);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
        NSImage::imageNamed(QStringLiteral("qauiArrowDown"), [] { return NSImage(); })
            .draw(&painter, QRectF(width() - 8 - chevronSize, (height() - chevronSize) / 2.0, chevronSize,
                                   chevronSize));
    }
};

} // namespace

// The position in this table is the tag of a menu item and the value of m_currentSelectedIndex, so
// a reordering changes the menu and the meaning of both together. The first entry is what a new
// row shows until configure is called.
const QList<SettingsLanguageViewCell::Language> &SettingsLanguageViewCell::languages()
{
    static const QList<Language> table{
        {QStringLiteral("English"), QStringLiteral("Flag-gb"), AppLocale::en},
        {QStringLiteral("Français"), QStringLiteral("Flag-fr"), AppLocale::fr},
        {QStringLiteral("Español"), QStringLiteral("Flag-es"), AppLocale::es},
        {QStringLiteral("Deutsch"), QStringLiteral("Flag-de"), AppLocale::de},
        {QStringLiteral("Italiano"), QStringLiteral("Flag-it"), AppLocale::it},
    };
    return table;
}

SettingsLanguageViewCell::SettingsLanguageViewCell(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("SettingsLanguageViewCell"));
    setFixedHeight(SettingsGeneralRules::rowHeight(SettingsGeneralItem::languagePreferences));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    SettingsStyle::setTextColor(m_titleLabel, SettingsStyle::enabledTitleColor);
    row->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    m_popUpButton = new PopUpButton(this);
    m_popUpButton->setObjectName(QStringLiteral("popUpButton"));
    row->addWidget(m_popUpButton, 0, Qt::AlignVCenter);
    m_languageMenu = new QMenu(this);
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    connect(m_languageMenu, &QMenu::hovered, this, &SettingsLanguageViewCell::highlightItem);
    // Clears the highlight left from the last time the menu was open.
    connect(m_languageMenu, &QMenu::aboutToShow, this, [this] { highlightItem(nullptr); });
    setupPopUpButton();
    m_titleLabel->setText(m_localizer.text(LocalizationKey::settingsLanguagePreferences));
}

void SettingsLanguageViewCell::setupPopUpButton()
{
    m_popUpButton->setCursor(Qt::PointingHandCursor);
    m_popUpButton->setFixedSize(HoverMenuItemView::itemSize.width(), popUpHeight);
    m_languageMenu->setStyleSheet(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px; }")
            .arg(HoverMenuItemView::normalColor.name(), NSColor::hoverBackground().name()));
    m_popUpButton->setMenu(m_languageMenu);
    buildMenu();
    updatePopUpTitle();
}

void SettingsLanguageViewCell::buildMenu()
{
    // The old items may be the ones whose click is being handled: they go once it is over.
    for (QAction *old : m_languageMenu->actions()) {
        // actions() returns its own copy of the list, so removing items does not disturb the loop.
        m_languageMenu->removeAction(old);
        old->deleteLater();
    }
    const QList<Language> &table = languages();
    // The index must lie within the table; it starts at 0 and is changed just by selectLanguage
    // and configure, which both take it from a checked position. The new items belong to the row,
    // not to the menu, so removing them from the menu does not free them: the deleteLater above
    // does.
    auto *titleItem = new QAction(table.at(m_currentSelectedIndex).name, this);
    titleItem->setData(titleItemTag);
    titleItem->setVisible(false);
    m_languageMenu->addAction(titleItem);
    for (int index = 0; index < table.size(); ++index) {
        auto *item = new QWidgetAction(this);
        item->setText(table.at(index).name);
        item->setData(index);
        auto *view = new HoverMenuItemView(table.at(index).name, table.at(index).flagImage);
        view->setMenuItem(item);
        // The action takes ownership of the view, so both go together when the action is deleted.
        item->setDefaultWidget(view);
        connect(view, &HoverMenuItemView::clicked, this, [this](HoverMenuItemView *clicked) {
            if (clicked->menuItem())
                selectLanguage(clicked->menuItem());
        });
        // A choice can arrive through the view's click or through the action itself, and both lead
        // to the same method. Should both fire for one choice, the second finds the index already
        // set and stops, so the signal goes out once.
        connect(item, &QAction::triggered, this, [this, item] { selectLanguage(item); });
        m_languageMenu->addAction(item);
    }
}

void SettingsLanguageViewCell::updatePopUpTitle()
{
    m_popUpButton->setFont(FontConstants::interRegular(14));
    const QString name = languages().at(m_currentSelectedIndex).name;
    m_popUpButton->setText(name);
    m_popUpButton->setAccessibleName(m_titleLabel->text() + QStringLiteral(": ") + name);
    m_popUpButton->update();
}

void SettingsLanguageViewCell::selectLanguage(QAction *item)
{
    // The menu is closed first, so it also goes away when the choice turns out to change nothing.
    m_languageMenu->hide();
    if (!item)
        return;
    bool ok = false;
    const int tag = item->data().toInt(&ok);
    // With five languages the accepted tags are 0 to 4. The title item's -1, an item without a
    // number and the language already shown all end here without a signal.
    if (!ok || tag < 0 || tag >= languages().size() || tag == m_currentSelectedIndex)
        return;
    // The index is stored before the rebuild, which reads it, and the signal comes last, so a
    // receiver that asks the row already sees the new language.
    m_currentSelectedIndex = tag;
    buildMenu();
    updatePopUpTitle();
    Q_EMIT didSelectLanguage(languages().at(tag).locale);
}

void SettingsLanguageViewCell::configure(AppLocale locale)
{
    const QList<Language> &table = languages();
    for (int index = 0; index < table.size(); ++index) {
        if (table.at(index).locale != locale)
            continue;
        m_currentSelectedIndex = index;
        // The label is set before updatePopUpTitle, which puts the label's text into the button's
        // accessible name.
        m_titleLabel->setText(m_localizer.text(LocalizationKey::settingsLanguagePreferences));
        buildMenu();
        updatePopUpTitle();
        return;
    }
}

QList<HoverMenuItemView *> SettingsLanguageViewCell::itemViews() const
{
    QList<HoverMenuItemView *> views;
    for (QAction *action : m_languageMenu->actions()) {
        // The hidden title item is a plain action, so this cast leaves it out and the views line
        // up with the table.
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(action)) {
            if (auto *view = qobject_cast<HoverMenuItemView *>(widgetAction->defaultWidget()))
                views.append(view);
        }
    }
    return views;
}

// The keyboard's item lights up as the pointer's does.
void SettingsLanguageViewCell::highlightItem(QAction *item)
{
    // Visits all views so that the previous highlight goes off as the new one comes on; a null
    // item turns every one off.
    for (HoverMenuItemView *view : itemViews())
        view->setHighlighted(item && view->menuItem() == item);
}
