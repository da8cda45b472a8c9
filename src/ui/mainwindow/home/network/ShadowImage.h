#pragma once

#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>

// The soft shadow a filled path casts: a Gaussian blur (standard deviation = blur radius) of the
// shape in the shadow's colour, drawn at origin (points) with the image's device pixel ratio.
struct ShadowImage
{
    QImage image;
    QPointF origin;

    static ShadowImage render(const QPainterPath &path, const GraphicShadow &shadow, qreal devicePixelRatio);
};
