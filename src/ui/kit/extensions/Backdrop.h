#pragma once

#include <QColor>

#include <optional>

class QWidget;

// The plain colour that shows behind widget where it paints nothing: that of the nearest ancestor
// that fills its background (or of the window), when it is an opaque solid colour. None when it is
// not (a gradient, a picture, a translucent colour or window) or when an ancestor on the way paints
// through a style sheet. The ancestors in between are taken to paint nothing of their own.
std::optional<QColor> solidBackdrop(const QWidget *widget);
