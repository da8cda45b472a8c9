/*
 * Recolours a widget's text through its palette, leaving the palette's other colour roles
 * unchanged.
 */
#include "ui/settings/SettingsStyle.h"

#include <QWidget>

namespace SettingsStyle {

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace SettingsStyle
