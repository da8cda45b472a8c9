/*
 * Holds one chosen state and two labels whose texts are derived from it on demand. Setting the
 * state on a popup already on screen needs an updateTexts() call to become visible.
 */
#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QWidget>

class QLabel;

namespace linguaset {
class Localizer;
}

// The order matters: updateTexts() computes the text key from the numeric value, so a new or moved
// entry needs matching keys.
enum class LocationPopupState { automatic, splitTunnel, alwaysOn };

// Explains one location behaviour: a title and a description.
class LocationsPopupController : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit LocationsPopupController(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    LocationPopupState popupState() const { return m_popupState; }
    // The texts follow at the next updateTexts().
    void setPopupState(LocationPopupState state) { m_popupState = state; }
    void updateTexts();
    void updateLocale() override { updateTexts(); }

    QLabel *popupTitleField() const { return m_popupTitleField; }
    QLabel *popupDescriptionField() const { return m_popupDescriptionField; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Held by reference, so the localizer must outlive the popup.
    linguaset::Localizer &m_localizer;
    QLabel *m_popupTitleField;
    QLabel *m_popupDescriptionField;
    LocationPopupState m_popupState = LocationPopupState::automatic;
};
