/*
 * Adjusts how a combo box is drawn by handing the base style a changed copy of the option. The
 * label and the frame arrive through two different calls, so each override changes one rectangle
 * and passes everything else on untouched.
 */
#include "ui/kit/controls/CustomPopUpButtonCell.h"

#include <QStyleOptionComboBox>

void CustomPopUpButtonCell::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    if (element == CE_ComboBoxLabel) {
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            // The option is const, so a copy carries the new rectangle: a frame 120 wide at x 0
            // gives a label at x 12, 108 wide.
            QStyleOptionComboBox shifted = *combo;
            shifted.rect = titleRect(combo->rect);
            QProxyStyle::drawControl(element, &shifted, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CustomPopUpButtonCell::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                               QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        // The cast gives null for an option of another type, which then falls through to the plain
        // call below.
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            QStyleOptionComboBox narrowed = *combo;
            narrowed.rect = borderRect(combo->rect);
            QProxyStyle::drawComplexControl(control, &narrowed, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}
