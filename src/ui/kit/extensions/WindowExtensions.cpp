/*
 * Centres a window by plain arithmetic on the screen's rectangle and the window's frame size,
 * title bar included, and then moves it.
 */
#include "ui/kit/extensions/WindowExtensions.h"

#include <QScreen>
#include <QWidget>

QPoint centeredOrigin(const QRect &screen, const QSize &window, int verticalOffset)
{
    // Screen coordinates grow downwards here, so "up" subtracts.
    const int x = screen.x() + int((screen.width() - window.width()) * 0.5);
    // Screen height 1000 at y 0, window height 400, offset 50: 300 - 50 = 250.
    const int y = screen.y() + int((screen.height() - window.height()) * 0.5) - verticalOffset;
    return {x, y};
}

bool centerOnScreen(QWidget *window, const QScreen *screen, int verticalOffset)
{
    if (!window || !screen)
        return false;
    window->move(centeredOrigin(screen->geometry(), window->frameGeometry().size(), verticalOffset));
    return true;
}

bool centerOnScreen(QWidget *window, int verticalOffset)
{
    return centerOnScreen(window, window ? window->screen() : nullptr, verticalOffset);
}
