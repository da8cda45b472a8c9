/*
 * Picks a point size by trying sizes upwards from the smallest. fittingFont() supplies the test,
 * measuring the text in each candidate font against the control's current size, so it has to be
 * called again after a resize.
 */
#include "ui/kit/extensions/FontExtensions.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>

int fittingFontSize(int minimumSize, int maximumSize, const std::function<bool(int size)> &fits)
{
    const int lower = minimumSize >= 2 ? minimumSize : 1;
    const int upper = std::max(lower, maximumSize);
    for (int size = lower; size <= upper; ++size) {
        // With 10 to 20 and a first failure at 15 the result is 13; with a failure at 11 it is 10,
        // as 9 lies under the minimum.
        if (!fits(size))
            return size == lower ? lower : std::max(lower, size - 2);
    }
    return upper;
}

QFont fontOfSize(const QFont &base, int pointSize)
{
    QFont font(base);
    font.setPointSize(pointSize);
    return font;
}

QFont fittingFont(const QWidget *control, const QString &text, int minimumSize, int maximumSize)
{
    const QFont base = control ? control->font() : QFont();
    // At least 1, which also covers a null control.
    const qreal width = std::max<qreal>(1, control ? control->width() : 1);
    const qreal height = std::max<qreal>(1, control ? control->height() : 1);
    const int size = fittingFontSize(minimumSize, maximumSize, [&](int candidate) {
        const QSizeF measured = QFontMetricsF(fontOfSize(base, candidate)).size(0, text);
        return measured.width() <= width && measured.height() <= height;
    });
    return fontOfSize(base, size);
}
