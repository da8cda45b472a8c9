/*
 * Feeds the support list and draws its rows. setTabs() replaces the rows together with the
 * local-logs flag, and data() builds titles, descriptions and icon names from both on request. The
 * delegate reads them back through the model's roles when it paints. The model keeps no texts, so
 * a repaint asks the localizer again.
 */
#include "ui/support/SupportTableModel.h"

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QPainter>
#include <QPainterPath>

SupportTableModel::SupportTableModel(linguaset::Localizer &localizer, QObject *parent)
    : QAbstractListModel(parent), m_localizer(localizer)
{
}

// A valid parent is itself a row, and rows of a flat list have no children.
int SupportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tabs.size());
}

SupportTabInfo SupportTableModel::info(int row) const
{
    // Rows out of range, negative ones included, give an empty info instead of reaching at(),
    // which needs a valid index.
    if (row < 0 || row >= m_tabs.size())
        return {};
    return SupportTabInfo::of(m_tabs.at(row), m_localLogs, m_localizer);
}

QVariant SupportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tabs.size())
        return {};
    const SupportTabInfo row = info(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::AccessibleDescriptionRole:
    case DescriptionRole:
        return row.description;
    case IconRole:
        return row.icon;
    default:
        return {};
    }
}

Qt::ItemFlags SupportTableModel::flags(const QModelIndex &index) const
{
    // Clickable, never selectable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void SupportTableModel::setTabs(const QList<SupportTab> &tabs, bool localLogs)
{
    // Both fields change inside one reset, because the flag alters the troubleshooting row's texts
    // even when the tabs stay the same.
    beginResetModel();
    m_tabs = tabs;
    m_localLogs = localLogs;
    endResetModel();
}

void SupportCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Two pixels come off the top and the bottom: a 72-pixel row gets a 68-pixel panel, so panels
    // of adjacent rows do not touch.
    const QRectF row = QRectF(option.rect).adjusted(0, 2, 0, -2);
    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath path;
    path.addRoundedRect(row, 8, 8);
    painter->fillPath(path, hovered ? NSColor::hoverBackground() : NSColor::panelBackground());
    // The ring needs focus that was moved by keyboard; focus from a mouse click draws none.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        painter->setPen(QPen(NSColor::lightAccentBlue(), 1));
        // The pen is centred on its path, so the half-pixel inset keeps the 1-pixel line inside
        // the panel.
        painter->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    const QRectF icon(row.left() + 16, row.center().y() - 16, 32, 32);
    NSImage::imageNamed(index.data(SupportTableModel::IconRole).toString()).draw(painter, icon);
    const QRectF arrow(row.right() - 36, row.center().y() - 10, 20, 20);
    NSImage::imageNamed(hovered ? QStringLiteral("supportArrowHovered")
                                : QStringLiteral("supportArrowUnhovered"))
        .draw(painter, arrow);

    // Leaves 16 pixels on both sides of the text. In a row 400 wide from 0, the icon ends at 48
    // and the arrow starts at 364, so the text runs from 64 for 284 pixels to 348.
    const QRectF text(icon.right() + 16, row.top() + 12, arrow.left() - icon.right() - 32, row.height() - 24);
    const QFont titleFont = FontConstants::interMedium(15);
    const QFont subtitleFont = FontConstants::interRegular(13);
    const QFontMetricsF titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(Qt::white);
    painter->drawText(
        QRectF(text.left(), text.top(), text.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->setFont(subtitleFont);
    painter->setPen(NSColor::secondaryGray());
    const QFontMetricsF subtitleMetrics(subtitleFont);
    painter->drawText(
        QRectF(text.left(), text.top() + titleMetrics.height() + 4, text.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(SupportTableModel::DescriptionRole).toString(), Qt::ElideRight,
                                   text.width()));
    painter->restore();
}

QSize SupportCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}
