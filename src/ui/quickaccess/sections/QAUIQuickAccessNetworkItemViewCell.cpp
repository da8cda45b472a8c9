/*
 * Paints one recent location as flag and name, with a button added while the row is highlighted.
 * The painting works from the right edge inwards, so the name gets the width the button leaves.
 */
#include "ui/quickaccess/sections/QAUIQuickAccessNetworkItemViewCell.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QPainter>

using namespace qauirows;

QRectF QAUIQuickAccessNetworkItemViewCell::connectButtonRect(const QRectF &row, const QString &title)
{
    const qreal width = buttonWidth(title);
    // Eight from the right edge and centred: half of the height 22 is the 11 taken off the centre.
    return {row.right() - 8 - width, row.center().y() - 11, width, 22};
}

void QAUIQuickAccessNetworkItemViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // Uses rowHeight and not the option's height, which includes the gap, so the hover background
    // stays off it.
    const QRectF row(QPointF(option.rect.topLeft()), QSizeF(option.rect.width(), rowHeight));
    const bool highlighted = index.data(QAUIHoverListView::highlightRole).toBool();
    qreal right = row.right() - 8;
    if (highlighted) {
        drawHover(painter, row);
        const QString title = index.data(ValueRole).toString();
        const QRectF button = connectButtonRect(row, title);
        drawButton(painter, button, title);
        // In a row 300 wide with a button of 70, the button starts at 222 and the name runs from
        // 36 to 214.
        right = button.left() - 8;
    }
    const QRectF flag(row.left() + 8, row.center().y() - 10, 20, 20);
    drawFlag(painter, flag, index.data(FlagRole).value<NSImage>());
    drawText(painter,
             QRectF(flag.right() + 8, row.top(), std::max<qreal>(0, right - flag.right() - 8), row.height()),
             index.data(TitleRole).toString(), FontConstants::interRegular(13), textColor());
}

QSize QAUIQuickAccessNetworkItemViewCell::sizeHint(const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    // The gap to the next row belongs to the row above it.
    const bool last = index.row() + 1 >= index.model()->rowCount();
    // The last row has no gap, matching the count - 1 gaps in
    // QAUIRecentLocationsRules::contentHeight.
    return {option.rect.width(), rowHeight + (last ? 0 : QAUIRecentLocationsRules::rowGap)};
}
