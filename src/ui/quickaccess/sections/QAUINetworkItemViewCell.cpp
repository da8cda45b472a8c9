/*
 * Paints the rows of the quick-access network list from the model's roles. A selected-location row
 * is filled from both ends: the flag on the left, a button or status text on the right, and the
 * title in what remains between them. The other kinds go to a plainer painter that draws a label
 * and a right-aligned value.
 */
#include "ui/quickaccess/sections/QAUINetworkItemViewCell.h"

#include "ui/kit/assets/ImageResource.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace qauirows;

namespace {

constexpr qreal cellFlagSize = 20;
constexpr qreal buttonHeight = 22;

} // namespace

QRectF QAUINetworkItemViewCell::buttonRect(const QRectF &row, const QString &title)
{
    // The width follows the title, so a hit test must pass the same row and title as the painting.
    // In a row from 0 to 300, a button 80 wide starts at 300 - 8 - 80 = 212.
    const qreal width = buttonWidth(title);
    return {row.right() - 8 - width, row.center().y() - buttonHeight / 2, width, buttonHeight};
}

void QAUINetworkItemViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto kind = QAUINetworkViewItem(index.data(KindRole).toInt());
    // The height comes from the row's kind, not from option.rect, which also holds the gap that
    // sizeHint() adds.
    const QRectF row(QPointF(option.rect.topLeft()),
                     QSizeF(option.rect.width(), QAUINetworkRules::rowHeight(kind)));
    if (kind != QAUINetworkViewItem::selectedLocation) {
        QAUINetworkStatusViewCell::paint(painter, row, index.data(TitleRole).toString(),
                                         index.data(ValueRole).toString());
        return;
    }
    const bool highlighted = index.data(QAUIHoverListView::highlightRole).toBool();
    if (highlighted)
        drawHover(painter, row);
    const QRectF flag(row.left() + 8, row.center().y() - cellFlagSize / 2, cellFlagSize, cellFlagSize);
    drawFlag(painter, flag, index.data(FlagRole).value<NSImage>());

    // The state area: a button, or the status text with the check icon while connected.
    const QString stateText = index.data(ValueRole).toString();
    // Follows the left edge of what is drawn on the right, so the title knows where to stop.
    qreal areaLeft = row.right() - 8;
    if (index.data(IsButtonRole).toBool()) {
        const QRectF button = buttonRect(row, stateText);
        drawButton(painter, button, stateText);
        areaLeft = button.left();
    } else {
        const QFont font = smallFont();
        // At most half the row, 150 of 300, so a long status cannot push the title out.
        const qreal width = std::min(QFontMetricsF(font).horizontalAdvance(stateText) + 1, row.width() / 2);
        const QRectF text(row.right() - 8 - width, row.top(), width, row.height());
        drawText(painter, text, stateText, font, secondaryColor(), Qt::AlignRight);
        areaLeft = text.left();
        if (index.data(CheckIconRole).toBool()) {
            // The icon ends 4 before the text: with text from 220 it spans 204 to 216.
            const QRectF icon(text.left() - 4 - 12, row.center().y() - 6, 12, 12);
            ImageResource::networkViewConnectedIcon().image().draw(painter, icon);
            areaLeft = icon.left();
        }
    }
    // In a row starting at 0 the flag ends at 28 and the title starts at 36; with a button at 212
    // it gets 212 - 8 - 36 = 168. The lower bound of 0 keeps the width from going negative in a
    // narrow row.
    const qreal titleLeft = flag.right() + 8;
    drawText(painter,
             QRectF(titleLeft, row.top(), std::max<qreal>(0, areaLeft - 8 - titleLeft), row.height()),
             index.data(TitleRole).toString(), FontConstants::interMedium(13), textColor());
}

QSize QAUINetworkItemViewCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = QAUINetworkViewItem(index.data(KindRole).toInt());
    // The gap to the next row belongs to the row above it.
    const bool last = index.row() + 1 >= index.model()->rowCount();
    return {option.rect.width(), QAUINetworkRules::rowHeight(kind) + (last ? 0 : QAUINetworkRules::gap)};
}

void QAUINetworkStatusViewCell::paint(QPainter *painter, const QRectF &row, const QString &title,
                                      const QString &value)
{
    const QRectF inner = row.adjusted(8, 0, -8, 0);
    const QFont titleFont = FontConstants::interRegular(12);
    // The label takes at most half the inner width, so the value keeps some room beside a long
    // one.
    const qreal titleWidth =
        std::min(QFontMetricsF(titleFont).horizontalAdvance(title) + 1, inner.width() / 2);
    drawText(painter, QRectF(inner.left(), inner.top(), titleWidth, inner.height()), title, titleFont,
             secondaryColor());
    // In a row 300 wide the inner width is 284; a label of 100 leaves the value 284 - 100 - 8 =
    // 176.
    drawText(
        painter,
        QRectF(inner.left() + titleWidth + 8, inner.top(), inner.width() - titleWidth - 8, inner.height()),
        value, FontConstants::interMedium(12), textColor(), Qt::AlignRight);
}
