#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

// The size to use for a text: lower = max(minimum, 1), upper = max(lower, maximum). Sizes are
// tried upwards from lower; at the first size that does not fit the result is lower when that size
// is lower, otherwise two points below it (never under lower); upper when every size fits.
int fittingFontSize(int minimumSize, int maximumSize, const std::function<bool(int size)> &fits);

// The largest font (the control's family, or the default font) that lets text fit the control's size.
QFont fittingFont(const QWidget *control, const QString &text, int minimumSize, int maximumSize);

// The font at a point size, keeping the rest of base.
QFont fontOfSize(const QFont &base, int pointSize);
