#pragma once

class QWidget;

// A plain widget that is a window reads as a filler to assistive technology. A window marked here
// reads as a window (a frame), named by its title, or by the product's name while it has none.
void markAccessibleWindow(QWidget *window);
