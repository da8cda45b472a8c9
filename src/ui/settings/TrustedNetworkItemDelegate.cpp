/*
 * Draws a list row as an elided name, a divider and, for removable rows, a button that is painted
 * rather than being a widget. Painting and mouse handling both take the button's place from
 * removeButtonRect(), so the area that reacts is the area drawn. Whether a row has a button is
 * asked of the model through RemovableRole each time.
 */
#include "ui/settings/TrustedNetworkItemDelegate.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsNetworkItem.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/TrustedNetworksListModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 12;

} // namespace

TrustedNetworkItemDelegate::TrustedNetworkItemDelegate(QString removeTitle, QObject *parent)
    : QStyledItemDelegate(parent), m_removeTitle(std::move(removeTitle))
{
}

// The width follows the title, so a longer translation widens the button. QRect::right() is the
// last pixel inside, hence the + 1: in a row from 0 with width 400 it is 399, and a button 80 wide
// starts at 320 and ends at 399. In a row 40 high the centre is 19, so the top is 19 - 12 + 1 = 8,
// leaving 8 pixels above and below.
QRect TrustedNetworkItemDelegate::removeButtonRect(const QStyleOptionViewItem &option) const
{
    const QFontMetrics metrics(FontConstants::interMedium(SettingsStyle::Font::listItem));
    const int width = metrics.horizontalAdvance(m_removeTitle) + 2 * horizontalPadding;
    const int height = 24;
    const QRect row = option.rect;
    return QRect(row.right() + 1 - width, row.center().y() - height / 2 + 1, width, height);
}

void TrustedNetworkItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool removable = index.data(TrustedNetworksListModel::RemovableRole).toBool();
    const QRect button = removeButtonRect(option);

    // Divider under every row.
    painter->setPen(QPen(SettingsStyle::dividerColor, 1));
    // The half pixel puts the line on the centre of the row's last pixel line, so antialiasing
    // does not spread it over two.
    painter->drawLine(QPointF(row.left(), row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));

    const QFont nameFont = FontConstants::interRegular(SettingsStyle::Font::listItem);
    painter->setFont(nameFont);
    painter->setPen(Qt::white);
    // The name gets the full width in a locked list; otherwise it ends one padding before the
    // button and is elided to what is left.
    QRect text = row;
    if (removable)
        text.setRight(button.left() - horizontalPadding);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, text.width()));

    if (removable) {
        const bool focused = option.state & QStyle::State_HasFocus;
        painter->setPen(focused ? QPen(NSColor::lightAccentBlue(), 1.5) : Qt::NoPen);
        painter->setBrush(NSColor::hoverBackground());
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setFont(FontConstants::interMedium(SettingsStyle::Font::listItem));
        painter->setPen(NSColor::fromHex(QStringLiteral("#FFFFFFB3")));
        painter->drawText(button, Qt::AlignCenter, m_removeTitle);
    }
    painter->restore();
}

// The height is the same for every row, and the width is whatever the view offers.
QSize TrustedNetworkItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    return {option.rect.width(), SettingsNetworkRules::trustedNetworkRowHeight};
}

// Asks for removal when the left button is released inside the painted button, and returns true to
// mark the event as handled. The signal carries a row number, which is valid until the model's
// next reset.
bool TrustedNetworkItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model);
    if (!index.data(TrustedNetworksListModel::RemovableRole).toBool())
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            removeButtonRect(option).contains(mouse->position().toPoint())) {
            Q_EMIT removeRequested(index.row());
            return true;
        }
    }
    return false;
}
