/*
 * Sets up the side menu's list and paints its tabs. Qt's own selection is switched off; the model
 * tells through the selected role which tab is selected, and also supplies the image name and
 * title. The delegate paints from back to front: selection, hover, focus ring, icon, title. A
 * row's height includes the gap below it, which sizeHint adds, paint leaves empty and columnHeight
 * counts, so the three have to agree.
 */
#include "ui/kit/tables/SideMenuTabList.h"

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/tables/HoverableCellView.h"
#include "ui/kit/tables/SelectableTableRowView.h"

#include <QPainter>

SideMenuTabList::SideMenuTabList(Roles roles, QWidget *parent) : QListView(parent)
{
    setItemDelegate(new SideMenuTabDelegate(roles, this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // Activation, such as Return on the current tab, is passed on as clicked, so a handler of
    // clicked also serves the keyboard.
    connect(this, &QListView::activated, this, &QListView::clicked);
}

int SideMenuTabList::columnHeight(int tabCount)
{
    // The gap after the last tab is taken off again: three tabs give three row heights, two gaps
    // and 8 more.
    return tabCount * (rowHeight + intercellSpacing) - intercellSpacing + 8;
}

// The row view is not installed on the list; it serves only to draw the selection fill, and is
// deleted with this delegate as its child.
SideMenuTabDelegate::SideMenuTabDelegate(SideMenuTabList::Roles roles, QObject *parent)
    : QStyledItemDelegate(parent), m_roles(roles), m_rowView(new SelectableTableRowView(this))
{
    m_rowView->setSelectedColor(NSColor::accentBlue());
    m_rowView->setCornerRadius(cornerRadius);
}

void SideMenuTabDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fills, icon and title are all placed from this rectangle, so none of them is laid out around
    // the gap.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -SideMenuTabList::intercellSpacing);
    const bool selected = index.data(m_roles.selected).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected)
        m_rowView->drawSelection(painter, row);
    // Over the selected row the hover colour shows at a fifth of its strength.
    if (hovered) {
        QColor hover = NSColor::hoverBackground();
        if (selected)
            hover.setAlphaF(hoverColorAlphaOnSelection);
        HoverableCellView::drawHover(painter, row, hover, cornerRadius);
    }
    // The ring only for keyboard users; a pointer or the window's first focus shows the fill alone.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        const qreal in = FocusRing::gap + FocusRing::lineWidth;
        FocusRing::paint(*painter, row.adjusted(in, in, -in, -in), cornerRadius);
    }
    // Half the icon's height of 24 is 12, which centres it on the row. It spans 8 to 32 from the
    // left, so the title at 44 starts 12 after it.
    const QRectF icon(row.left() + 8, row.center().y() - 12, 24, 24);
    NSImage::imageNamed(index.data(m_roles.imageName).toString()).draw(painter, icon);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor title = selected ? QColor(Qt::white) : NSColor::secondaryGray();
    // A valid colour from the model wins over both defaults, on a selected tab too; a missing one
    // leaves the default.
    if (foreground.canConvert<QColor>() && foreground.value<QColor>().isValid())
        title = foreground.value<QColor>();
    painter->setPen(title);
    painter->setFont(selected ? FontConstants::interMedium(14) : FontConstants::interRegular(14));
    painter->drawText(row.adjusted(44, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize SideMenuTabDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {SideMenuTabList::barWidth - 24, SideMenuTabList::rowHeight + SideMenuTabList::intercellSpacing};
}
