/*
 * Gives the switch the accent colour when on, and the same colour at alpha 0x80 when on but
 * disabled.
 */
#include "ui/settings/SettingsSwitch.h"

#include "ui/kit/style/NSColor.h"

SettingsSwitch::SettingsSwitch(QWidget *parent) : SwitchControl(parent)
{
    setCursor(Qt::PointingHandCursor);
    setOnColor(NSColor::accentBlue());
    setDisabledOnColor(QColor(NSColor::accentBlue().red(), NSColor::accentBlue().green(),
                              NSColor::accentBlue().blue(), 0x80));
}
