/*
 * Finds the colour behind a widget by walking up its parents until one settles the answer, either
 * with a colour or with none. The widget's own background is not looked at.
 */
#include "ui/kit/extensions/Backdrop.h"

#include <QBrush>
#include <QPalette>
#include <QWidget>

std::optional<QColor> solidBackdrop(const QWidget *widget)
{
    for (const QWidget *ancestor = widget ? widget->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        if (ancestor->testAttribute(Qt::WA_StyledBackground) || !ancestor->styleSheet().isEmpty())
            return std::nullopt;
        const bool window = ancestor->isWindow();
        if (window && (ancestor->testAttribute(Qt::WA_TranslucentBackground) ||
                       ancestor->testAttribute(Qt::WA_NoSystemBackground)))
            return std::nullopt;
        // A window ends the walk even without autoFillBackground, since Qt fills it from its
        // palette.
        if (!ancestor->autoFillBackground() && !window)
            continue;
        const QBrush brush = ancestor->palette().brush(ancestor->backgroundRole());
        // An alpha of 254 already gives no colour, as whatever lies behind would show through.
        if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
            return std::nullopt;
        return brush.color();
    }
    return std::nullopt;
}
