#pragma once

#include <QFont>
#include <QRect>
#include <QString>

// The rectangle (0, 0, width, ceil(height)) the text needs when wrapped to width in font.
QRect boundingRect(const QString &text, int width, const QFont &font);
