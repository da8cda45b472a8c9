#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QColor>
#include <QWidget>

class HomeStatusLink;
class ImageHoverableButton;
class NotificationCenter;
class QLabel;

namespace linguaset {
class Localizer;
}

// The home tab's banner while Always-On reconnects: a title, a text naming the application and a
// button that switches Always-On off. The button is hidden while the organisation enforces
// Always-On, decided at every show and hide. The banner never hides itself.
class AlwaysOnReconnectView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static QColor descriptionFieldColor();
    static QColor alwaysOnButtonTitleColor();

    AlwaysOnReconnectView(linguaset::Localizer &localizer, HomeStatusLink &link, NotificationCenter &center,
                          QWidget *parent = nullptr);

    QLabel *attemptingToReconnectTitle() const { return m_attemptingToReconnectTitle; }
    QLabel *descriptionField() const { return m_descriptionField; }
    ImageHoverableButton *disableAlwaysOnButton() const { return m_disableAlwaysOnButton; }

    void setVisible(bool visible) override;
    void updateLocale() override;

    // Switches Always-On off, applies the settings and posts "settingsUpdated".
    void disableAlwaysOnTap();

private:
    void setupTexts();
    void refreshButtonVisibility();

    linguaset::Localizer &m_localizer;
    HomeStatusLink &m_link;
    NotificationCenter &m_center;
    QLabel *m_attemptingToReconnectTitle = nullptr;
    QLabel *m_descriptionField = nullptr;
    ImageHoverableButton *m_disableAlwaysOnButton = nullptr;
};
