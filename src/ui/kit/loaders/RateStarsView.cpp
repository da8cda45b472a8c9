/*
 * Builds a fixed, left-aligned row of five labels, star0 to star4, which all show the same star
 * image.
 */
#include "ui/kit/loaders/RateStarsView.h"

#include "ui/kit/assets/ImageResource.h"

#include <QHBoxLayout>
#include <QLabel>

RateStarsView::RateStarsView(QWidget *parent) : XibView(parent)
{
    auto *row = new QHBoxLayout(view());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const NSImage star = ImageResource::connectionStarFilled().image();
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(view());
        label->setObjectName(QStringLiteral("star%1").arg(i));
        // Asking for the widget's pixel ratio keeps the 16-point star sharp on high-density
        // screens.
        label->setPixmap(star.pixmap(QSize(16, 16), devicePixelRatioF()));
        row->addWidget(label);
    }
    row->addStretch();
}
