#pragma once

#include "platform/localization/AppLocale.h"

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class HoverMenuItemView;
namespace linguaset {
class Localizer;
}

// The language row of the General tab: a label and a pop-up button naming the interface
// language, whose menu offers the five languages with their flags. A choice other than the
// current one is reported; the row stores nothing itself.
class SettingsLanguageViewCell : public QWidget
{
    Q_OBJECT

public:
    struct Language
    {
        QString name;
        QString flagImage;
        linguaset::AppLocale locale;
    };
    // The languages in menu order; each name is the language's own and is not translated.
    static const QList<Language> &languages();

    explicit SettingsLanguageViewCell(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // Shows the locale (a locale outside the table leaves the row as it is) and the label.
    void configure(linguaset::AppLocale locale);
    void buildMenu();
    void updatePopUpTitle();
    // A language's menu item was chosen.
    void selectLanguage(QAction *item);

    int currentSelectedIndex() const { return m_currentSelectedIndex; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *popUpButton() const { return m_popUpButton; }
    QMenu *languageMenu() const { return m_languageMenu; }
    // The view of each language's item, in menu order.
    QList<HoverMenuItemView *> itemViews() const;

Q_SIGNALS:
    void didSelectLanguage(linguaset::AppLocale locale);

private:
    void setupPopUpButton();
    void highlightItem(QAction *item);

    linguaset::Localizer &m_localizer;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_popUpButton = nullptr;
    QMenu *m_languageMenu = nullptr;
    int m_currentSelectedIndex = 0;
};
