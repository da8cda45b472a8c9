/*
 * Paints a status row from its model roles, working from right to left: the badge is measured and
 * placed first, and the title gets the width that is left. KindRole picks between the two badge
 * forms. Text and colour arrive ready-made from the model, so no state is decided here.
 */
#include "ui/quickaccess/sections/QAUIStatusOptionViewCell.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"
#include "ui/quickaccess/sections/QAUIStatusViewItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace qauirows;

void QAUIStatusOptionViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QRectF row = QRectF(option.rect).adjusted(8, 0, -8, 0);
    const QString badgeText = index.data(BadgeTextRole).toString();
    const QColor badgeColor = index.data(BadgeColorRole).value<QColor>();
    const bool isPosture = index.data(KindRole).toInt() == int(QAUIStatusViewItem::dpc);
    const QFont badgeFont = isPosture ? FontConstants::interMedium(10) : smallFont();
    const qreal textWidth = QFontMetricsF(badgeFont).horizontalAdvance(badgeText);

    QRectF badge;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isPosture) {
        // The badge may take at most half the row, which leaves room for the title: in a row 200
        // wide, a word 40 wide gives a pill of 56, and a word 120 wide stops at 100 and is elided.
        const qreal width = std::min(textWidth + 16, row.width() / 2);
        badge = QRectF(row.right() - width, row.center().y() - 8, width, 16);
        QPainterPath pill;
        pill.addRoundedRect(badge, 8, 8);
        painter->fillPath(pill, badgeColor);
        painter->restore();
        drawText(painter, badge, badgeText, badgeFont, Qt::white, Qt::AlignHCenter);
    } else {
        const qreal width = std::min(textWidth, row.width() / 2);
        const QRectF text(row.right() - width, row.top(), width, row.height());
        // The dot is 6 across with a gap of 6 before the word.
        const QRectF dot(text.left() - 6 - 6, row.center().y() - 3, 6, 6);
        painter->setPen(Qt::NoPen);
        painter->setBrush(badgeColor);
        painter->drawEllipse(dot);
        painter->restore();
        drawText(painter, text, badgeText, badgeFont, secondaryColor(), Qt::AlignRight);
        // The union gives both forms one left edge to measure from, so the title ends 8 units
        // before the pill or the dot.
        badge = dot.united(text);
    }
    drawText(painter, QRectF(row.left(), row.top(), badge.left() - row.left() - 8, row.height()),
             index.data(TitleRole).toString(), FontConstants::interRegular(12), textColor());
}

QSize QAUIStatusOptionViewCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Has to equal QAUIStatusRules::rowHeight (both are 24), because the section height is
    // computed from that constant.
    return {option.rect.width(), rowHeight};
}
