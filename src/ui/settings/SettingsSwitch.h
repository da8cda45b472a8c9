#pragma once

#include "ui/kit/controls/SwitchControl.h"

// The switch of a settings row: the accent colours and the pointing hand.
class SettingsSwitch : public SwitchControl
{
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget *parent = nullptr);
};
