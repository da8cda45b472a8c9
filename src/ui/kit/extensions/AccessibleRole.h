#pragma once

#include <QAccessible>

class QWidget;

// A widget that draws a control of its own reads to assistive technology as a plain filler (a
// frame, a push button). Marked here it reads as what it shows: a radio button or a page tab
// (checked or selected as set, pressed by the screen reader's action as by Space), or an alert.
// Mark a widget before assistive technology first meets it; a later mark changes its role.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);
// The radio button's checked state, the page tab's selected state; tells assistive technology.
void setAccessibleChecked(QWidget *widget, bool checked);
// Tells assistive technology that a widget marked as an alert shows (anew): a screen reader reads
// it out without the keyboard focus moving. Nothing for any other widget.
void announceAlert(QWidget *widget);
