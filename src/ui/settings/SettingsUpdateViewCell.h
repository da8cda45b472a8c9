#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
namespace linguaset {
class Localizer;
}

// The version row of the General tab: the running version and the check-for-updates button,
// usable while automatic updates are off.
class SettingsUpdateViewCell : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsUpdateViewCell(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // versionText: the row's title; the button is usable when checkEnabled.
    void configure(const QString &versionText, bool checkEnabled);
    void updateButtonTitle();

    QLabel *settingTitleField() const { return m_settingTitleField; }
    QPushButton *checkUpdatesButton() const { return m_checkUpdatesButton; }

Q_SIGNALS:
    // The button was clicked; title is its title.
    void checkUpdatesTapped(const QString &title);

private:
    void setupButton();

    linguaset::Localizer &m_localizer;
    QLabel *m_settingTitleField = nullptr;
    QPushButton *m_checkUpdatesButton = nullptr;
};
