/*
 * Styles button titles through the palette, the font and a dynamic property for the alignment, and
 * sets minimum widths from the content. setTitle() changes the text first and then hands the
 * styling to applyTitleStyle().
 */
#include "ui/kit/extensions/ButtonExtensions.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>
#include <cmath>

void applyTitleStyle(QAbstractButton *button, const QColor &color, Qt::Alignment alignment,
                     const std::optional<QFont> &font)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    // The three text roles get the same colour, so the title does not depend on which of them the
    // button paints with.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(role, color);
    button->setPalette(palette);
    // Vertical flags are dropped; an alignment with no horizontal part, such as Qt::AlignVCenter,
    // falls back to the centred default.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    button->setProperty(buttonstyle::titleAlignmentProperty,
                        int(horizontal ? horizontal : buttonstyle::titleStyleDefaultAlignment));
    if (font)
        button->setFont(*font);
}

void setTitle(QAbstractButton *button, const QString &title, const QColor &color)
{
    if (!button)
        return;
    button->setText(title);
    applyTitleStyle(button, color, buttonstyle::titleStyleDefaultAlignment, std::nullopt);
}

int updateContentMinWidth(QAbstractButton *button, int padding, const char *identifier)
{
    if (!button)
        return 0;
    // Rounded up so that a fraction of a pixel is not cut off: 60.2 becomes 61.
    const int titleWidth = int(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text())));
    const int content = std::max({0, titleWidth, button->sizeHint().width()});
    const int image = button->icon().isNull() ? 0 : button->iconSize().width();
    // Icon and content are not added together: padding 12, icon 16 and content 80 give 24 + 80 =
    // 104.
    const int width = 2 * padding + std::max(image, content);
    button->setMinimumWidth(width);
    button->setProperty(identifier, width);
    return width;
}
