/*
 * Draws the pieces that quick-access rows share: flag disc, elided text, button and hover fill,
 * with the colours and fonts they use. Each drawing function restores the painter state it
 * changed, so a delegate can call them in any order without one call's pen, clip or render hint
 * reaching the next. drawButton() leaves its title to drawText(), and buttonWidth() measures with
 * the same font so that the two agree.
 */
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qauirows {

QColor textColor()
{
    return Qt::white;
}

QColor secondaryColor()
{
    return NSColor::secondaryGray();
}

QColor hoverColor()
{
    return NSColor::fromHex(QStringLiteral("#FFFFFF0D"));
}

QFont titleFont()
{
    return FontConstants::interRegular(13);
}

QFont smallFont()
{
    return FontConstants::interRegular(11);
}

void drawFlag(QPainter *painter, const QRectF &rect, const NSImage &flag)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(rect);
    if (flag.isNull()) {
        painter->fillPath(circle, NSColor::hoverBackground());
    } else {
        // The clip cuts what the scaled image has beyond the disc: a 60x40 flag in a 20x20 rect
        // becomes 30x20, so 5 units go at each side.
        painter->setClipPath(circle);
        // Fill the circle, keeping the image's proportions.
        const QSizeF size = flag.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        flag.draw(painter, QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size));
    }
    painter->restore();
}

void drawText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, Qt::Alignment alignment)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const QString elided =
        QFontMetricsF(font).elidedText(daemontext::bounded(text), Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, elided);
    painter->restore();
}

void drawButton(QPainter *painter, const QRectF &rect, const QString &title)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, 4, 4);
    painter->fillPath(path, NSColor::accentBlue());
    painter->restore();
    // The inset of 6 at each side keeps a long title off the button's edges; drawText() elides
    // what does not fit.
    drawText(painter, rect.adjusted(6, 0, -6, 0), title, FontConstants::interMedium(11), Qt::white,
             Qt::AlignHCenter);
}

qreal buttonWidth(const QString &title)
{
    // A title 30 wide gives 50, raised to 64; one 90 wide gives 110; one 130 wide gives 150, cut
    // to 120, and is elided when drawn at that width.
    return std::clamp(QFontMetricsF(FontConstants::interMedium(11)).horizontalAdvance(title) + 20, 64.0,
                      120.0);
}

void drawHover(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, 5, 5);
    painter->fillPath(path, hoverColor());
    painter->restore();
}

} // namespace qauirows
