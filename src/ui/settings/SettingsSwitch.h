#pragma once

#include "ui/kit/controls/SwitchControl.h"

// The switch of a settings row, usable from the keyboard: Space or Return flips it as a click
// does; a focus ring shows where the keyboard is.
class SettingsSwitch : public SwitchControl
{
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget *parent = nullptr);

    // Flips it as a click does (nothing while disabled).
    void toggleByUser() { clickedWithClick(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
