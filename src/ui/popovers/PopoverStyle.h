#pragma once

#include <QColor>
#include <QString>

class NSButtonWithHandCursor;
class QLabel;
class QWidget;

// The shared look of the popover panels.
namespace popoverstyle {

constexpr int panelWidth = 380;
constexpr int margin = 24;
constexpr int buttonHeight = 36;
constexpr qreal buttonRadius = 18;
constexpr qreal panelRadius = 8;

QColor cancelTitleColor(); // "#5F678E"
QColor descriptionColor();
QColor fieldBorderColor();
QColor panelColor();
QColor titleColor();

// The panel's title line; it carries the property titleProperty (the prompt's name).
constexpr char titleProperty[] = "popoverTitle";
QLabel *titleLabel(QWidget *parent, const QString &objectName);
QLabel *descriptionLabel(QWidget *parent, const QString &objectName);
QLabel *errorLabel(QWidget *parent);
// A filled confirm button; its colour comes later.
NSButtonWithHandCursor *confirmButton(QWidget *parent, const QString &objectName);
// The outlined cancel button.
NSButtonWithHandCursor *cancelButton(QWidget *parent);
// The styled description: the text with line spacing 4 (at most 40 per line).
QString styledText(const QString &text);

} // namespace popoverstyle
