#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Top-left corner that centres a window of size on screen; a positive offset moves it up.
QPoint centeredOrigin(const QRect &screen, const QSize &window, int verticalOffset);

// Centres window on its screen (or on screen when given), keeping its size. A window without a
// screen is not moved; returns whether it was.
bool centerOnScreen(QWidget *window, int verticalOffset = 0);
bool centerOnScreen(QWidget *window, const QScreen *screen, int verticalOffset);
