/*
 * Paints the list row by row from the model's roles, and answers hit tests and tooltips from the
 * same geometry, so the pointer meets what was drawn. A location row reads its roles, lays out its
 * parts, then draws background, flag, title, indicators and status in that order. The status is
 * worked out on each call from the hovered row, the current-row role and the environment's
 * callbacks, so changes there need a repaint, not new model data. Fonts, images and flags are kept
 * between paints.
 */
#include "ui/mainwindow/locations/NetworkRowDelegate.h"

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "ui/kit/assets/LocationFlag.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/PopoverState.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/tables/HoverableCellView.h"
#include "ui/kit/tables/SelectableTableRowView.h"
#include "ui/models/LocationsModel.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Sizes are in logical pixels; flagPixmap alone multiplies by the device pixel ratio.
constexpr qreal rowFlagSize = 24;
constexpr qreal indicatorSize = 16;
constexpr qreal statusWidth = 104;
constexpr qreal statusButtonHeight = 26;
constexpr qreal sideMargin = 12;

// The fonts are static, so the returned references stay valid; paintTitle keeps pointers to them.
const QFont &titleFont(bool selected)
{
    static const QFont regular = FontConstants::interRegular(14);
    static const QFont light = FontConstants::interLight(14);
    return selected ? regular : light;
}

const QFont &matchFont()
{
    static const QFont medium = FontConstants::interMedium(14);
    return medium;
}

// Each image is loaded once by name and kept. Draw with the reference before asking for another
// name, since an insertion may move the entries. The table has no lock, so it belongs to the GUI
// thread.
const NSImage &image(const char *name)
{
    static QHash<QByteArray, NSImage> images;
    auto found = images.constFind(name);
    if (found == images.constEnd())
        found = images.insert(name, NSImage::imageNamed(QString::fromLatin1(name)));
    return *found;
}

// The slot must be 0 to 2 and is not checked. The order here has to match indicatorPopover and
// shownIndicators, or an icon would get another one's tooltip or visibility.
const char *indicatorImage(int slot)
{
    static const char *names[3] = {"splitTunnelingNetworksIcon", "dnsNetworksIcon", "privateDNSIcon"};
    return names[slot];
}

PopoverState indicatorPopover(int slot)
{
    static const PopoverState states[3] = {PopoverState::splitTunneling, PopoverState::dnsFiltering,
                                           PopoverState::privateDNS};
    return states[slot];
}

void shownIndicators(const QModelIndex &index, bool shown[3])
{
    shown[0] = index.data(LocationsModel::SplitTunnelingRole).toBool();
    shown[1] = index.data(LocationsModel::DnsFilteringRole).toBool();
    shown[2] = index.data(LocationsModel::PrivateDnsRole).toBool();
}

// The name a row shows: the location's name; its display name or id when the name is blank.
QString rowName(const ZQNetworkItem &item)
{
    if (!item.name.trimmed().isEmpty())
        return item.name;
    if (!item.displayName.trimmed().isEmpty())
        return item.displayName;
    return item.id;
}

} // namespace

// For a row 400 wide at x 0, the flag spans 12 to 36 and the status 284 to 388. With slots 0 and 2
// shown, slot 2 takes 260 to 276, slot 0 takes 236 to 252, and the title gets 48 to 228. The
// status place does not depend on the indicators, which isOnStatusButton counts on.
NetworkRowDelegate::Geometry NetworkRowDelegate::geometry(const QRectF &rowRect, const bool shown[3])
{
    Geometry g;
    // Two pixels off the top and bottom leave a gap of four between the backgrounds of
    // neighbouring rows.
    g.background = rowRect.adjusted(0, 2, 0, -2);
    const qreal midY = rowRect.center().y();
    g.flag = QRectF(rowRect.left() + sideMargin, midY - rowFlagSize / 2, rowFlagSize, rowFlagSize);
    g.status = QRectF(rowRect.right() - sideMargin - statusWidth, midY - statusButtonHeight / 2, statusWidth,
                      statusButtonHeight);
    qreal right = g.status.left() - 8;
    // Runs from the right edge inwards; a hidden slot moves nothing, so the shown ones close up
    // and its rectangle stays empty.
    for (int slot = 2; slot >= 0; --slot) {
        if (!shown[slot])
            continue;
        g.indicators[slot] =
            QRectF(right - indicatorSize, midY - indicatorSize / 2, indicatorSize, indicatorSize);
        right -= indicatorSize + 8;
    }
    const qreal left = g.flag.right() + 12;
    // On a row too narrow for all parts the title's width stops at 0 instead of going negative.
    g.title = QRectF(left, rowRect.top(), qMax<qreal>(0, right - left), rowRect.height());
    return g;
}

QColor NetworkRowDelegate::selectedColor()
{
    return NSColor::fromHex(QStringLiteral("#1B273A"));
}

QColor NetworkRowDelegate::hoverColor()
{
    return NSColor::hoverBackground();
}

QColor NetworkRowDelegate::headerTitleColor()
{
    return NSColor::fromHex(QStringLiteral("#6F9CD9"));
}

NetworkRowDelegate::NetworkRowDelegate(linguaset::Localizer &localizer, Environment environment,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_localizer(localizer), m_env(std::move(environment)),
      m_rowView(new SelectableTableRowView(this))
{
    m_rowView->setSelectedColor(selectedColor());
    m_rowView->setCornerRadius(rowCornerRadius);
}

// Headers and invalid indexes have no status. m_hoveredRow starts at -1, which matches no valid
// row, so nothing counts as highlighted until a row is set.
std::optional<NetworkCellStatusViewState> NetworkRowDelegate::statusOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.data(LocationsModel::IsHeaderRole).toBool())
        return std::nullopt;
    locations::RowFacts facts;
    facts.highlighted = index.row() == m_hoveredRow;
    facts.isCurrent = index.data(LocationsModel::IsCurrentRole).toBool();
    // An unset callback reads as disconnected here, and as always-on being off below.
    facts.state = m_env.connectionState ? m_env.connectionState() : XQVPNConnectionState::disconnected;
    facts.alwaysOn = m_env.alwaysOn && m_env.alwaysOn();
    return locations::rowStatus(facts);
}

bool NetworkRowDelegate::isOnStatusButton(const QModelIndex &index, const QRectF &rowRect,
                                          const QPointF &point) const
{
    // The status depends on the hovered row, so setHoveredRow has to be up to date before this hit
    // test. The connected and connecting labels do not count as buttons.
    const auto status = statusOf(index);
    if (!status || !NetworkCellStatusViewStates::isButton(*status))
        return false;
    const bool none[3] = {false, false, false};
    return geometry(rowRect, none).status.contains(point);
}

QSize NetworkRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    // The list's layout asks for every row: the rows model answers without a variant.
    const auto *rows = qobject_cast<const LocationsModel *>(index.model());
    // A model of another type, such as a proxy, is asked through HeightRole instead.
    const double height =
        rows ? rows->rowHeight(index.row()) : index.data(LocationsModel::HeightRole).toDouble();
    // Only the height matters here. Fractions are cut, so 44.8 gives 44, and a missing or
    // non-positive height becomes 1.
    return QSize(-1, height > 0 ? int(height) : 1);
}

void NetworkRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The view uses one painter for many rows, so the font, pen and hints set here must not leak
    // into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (index.data(LocationsModel::IsHeaderRole).toBool())
        paintHeader(painter, option.rect, index);
    else
        paintLocation(painter, option.rect, index);
    painter->restore();
}

void NetworkRowDelegate::paintHeader(QPainter *painter, const QRectF &rect, const QModelIndex &index) const
{
    const QString name = index.data(LocationsModel::ItemRole).value<ZQNetworkItem>().name;
    const QString title = locations::headerTitle(name, m_localizer);
    static const QFont font = FontConstants::interMedium(12);
    // Room for the fold indicator is kept even when the section cannot fold. In a row 400 wide the
    // title ends at 364 and the indicator spans 376 to 388.
    QRectF text = rect.adjusted(sideMargin, 0, -sideMargin - 24, 0);
    painter->setFont(font);
    painter->setPen(headerTitleColor());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(font).elidedText(title, Qt::ElideRight, text.width()));
    if (index.data(LocationsModel::IsCollapsibleRole).toBool()) {
        const bool collapsed = index.data(LocationsModel::IsCollapsedRole).toBool();
        const NSImage &indicator =
            image(collapsed ? "collapsibleHiddenIndicator" : "collapsibleShowIndicator");
        const QRectF place(rect.right() - sideMargin - 12, rect.center().y() - 6, 12, 12);
        indicator.draw(painter, place);
    }
}

void NetworkRowDelegate::paintLocation(QPainter *painter, const QRectF &rect, const QModelIndex &index) const
{
    const auto item = index.data(LocationsModel::ItemRole).value<ZQNetworkItem>();
    bool shown[3];
    shownIndicators(index, shown);
    const Geometry g = geometry(rect, shown);
    const bool selected = index.data(LocationsModel::IsCurrentRole).toBool();
    const bool hovered = index.row() == m_hoveredRow;
    // Selection wins over hover: the current row under the pointer gets the selection background
    // alone.
    if (selected)
        m_rowView->drawSelection(painter, g.background);
    else if (hovered)
        HoverableCellView::drawHover(painter, g.background, hoverColor(), rowCornerRadius);

    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap flag = flagPixmap(item.iconSource, dpr);
    painter->drawPixmap(g.flag.topLeft(), flag);

    paintTitle(painter, g.title, rowName(item), index.data(LocationsModel::HighlightRole).toString(),
               selected);

    for (int slot = 0; slot < 3; ++slot) {
        if (shown[slot])
            image(indicatorImage(slot)).draw(painter, g.indicators[slot]);
    }
    // The place of the status is reserved by geometry even when there is none, so the title does
    // not shift as the pointer comes and goes.
    if (const auto status = statusOf(index))
        paintStatus(painter, g.status, *status);
}

void NetworkRowDelegate::paintTitle(QPainter *painter, const QRectF &rect, const QString &name,
                                    const QString &search, bool selected) const
{
    // An empty search would be found at position 0, so it is turned into "no match" by hand. A
    // name that does not contain the search text is drawn plain as well.
    const qsizetype at = search.isEmpty() ? -1 : name.indexOf(search, 0, Qt::CaseInsensitive);
    if (at < 0) {
        const QFont &font = titleFont(selected);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(font).elidedText(name, Qt::ElideRight, rect.width()));
        return;
    }
    // The whole name light, the first match stressed; pieces past the room are elided.
    struct Piece
    {
        QString text;
        const QFont *font;
    };
    // For the name "New York" and the search "yo" the match is at 4 and the pieces are "New ",
    // "Yo" and "rk": the letters come from the name, so its case is kept.
    const Piece pieces[3] = {{name.left(at), &titleFont(false)},
                             {name.mid(at, search.size()), &matchFont()},
                             {name.mid(at + search.size()), &titleFont(false)}};
    qreal x = rect.left();
    for (const Piece &piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        const QFontMetricsF metrics(*piece.font);
        const qreal room = rect.right() - x;
        if (room <= 0)
            break;
        const qreal width = metrics.horizontalAdvance(piece.text);
        const QString shown =
            width <= room ? piece.text : metrics.elidedText(piece.text, Qt::ElideRight, room);
        painter->setFont(*piece.font);
        painter->setPen(Qt::white);
        painter->drawText(QRectF(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          shown);
        // Once a piece has been elided nothing may follow, or text would appear after the
        // ellipsis.
        if (width > room)
            break;
        x += width;
    }
}

void NetworkRowDelegate::paintStatus(QPainter *painter, const QRectF &rect,
                                     NetworkCellStatusViewState state) const
{
    static const QFont font = FontConstants::interMedium(12);
    const QString text = NetworkCellStatusViewStates::text(state, m_localizer);
    painter->setFont(font);
    if (NetworkCellStatusViewStates::isButton(state)) {
        QPainterPath button;
        // The radius is half the height, 13 for a button 26 high, which makes the ends round.
        const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        button.addRoundedRect(frame, rect.height() / 2, rect.height() / 2);
        painter->fillPath(button, NetworkCellStatusViewStates::textColor(state));
        painter->setPen(Qt::white);
        painter->drawText(rect, Qt::AlignCenter,
                          QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width() - 12));
        return;
    }
    const QFontMetricsF metrics(font);
    // The 18 pixels keep room for the icon of the connected state: with a width of 104 the text
    // gets at most 86, and the icon then starts 2 pixels from the left edge.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width() - 18);
    const qreal width = metrics.horizontalAdvance(shown);
    painter->setPen(NetworkCellStatusViewStates::textColor(state));
    painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, shown);
    if (state == NetworkCellStatusViewState::connected) {
        // Placed by the width of the elided text, so the 12-pixel icon stays 4 pixels left of the
        // words however long they are.
        const QRectF icon(rect.right() - width - 16, rect.center().y() - 6, 12, 12);
        image("connectedCellIcon").draw(painter, icon);
    }
}

QPixmap NetworkRowDelegate::flagPixmap(const QString &source, qreal dpr) const
{
    // The pixel ratio is part of the key because the pixmap's size depends on it: at 1.5 the flag
    // is 36 pixels wide. Moving to another screen therefore makes a new entry.
    const QString key = source + QLatin1Char('@') + QString::number(dpr);
    if (const QPixmap *cached = m_flags.object(key))
        return *cached;
    QPixmap pixmap(QSize(qCeil(rowFlagSize * dpr), qCeil(rowFlagSize * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is copied into the cache.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        const QRectF disc(0, 0, rowFlagSize, rowFlagSize);
        circle.addEllipse(disc);
        painter.setClipPath(circle);
        const NSImage flag = locationFlag(source);
        // A source without a flag gets a plain disc, which is cached like any flag.
        if (flag.isNull()) {
            painter.fillPath(circle, NSColor::hoverBackground());
        } else {
            // Cover the circle, keeping the flag's proportions.
            QSizeF size = flag.size();
            // A flag of 60 by 40 becomes 36 by 24 and is drawn from x -6, so the circle cuts the
            // same amount off both sides.
            size.scale(disc.size(), Qt::KeepAspectRatioByExpanding);
            flag.draw(
                &painter,
                QRectF(QPointF((rowFlagSize - size.width()) / 2, (rowFlagSize - size.height()) / 2), size));
        }
    }
    // The cache owns its copy and may drop it at a later insertion, so callers get a pixmap by
    // value. Each entry costs 1, which makes the limit 512 flags.
    m_flags.insert(key, new QPixmap(pixmap));
    return pixmap;
}

bool NetworkRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Headers have no indicators, so they and events other than tooltips are left to the base
    // class.
    if (!event || event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(LocationsModel::IsHeaderRole).toBool())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    bool shown[3];
    shownIndicators(index, shown);
    // Uses the same visibility flags as painting; with others the hit areas would be shifted from
    // the icons.
    const Geometry g = geometry(option.rect, shown);
    for (int slot = 0; slot < 3; ++slot) {
        if (shown[slot] && g.indicators[slot].contains(event->pos())) {
            QToolTip::showText(event->globalPos(), PopoverStates::text(indicatorPopover(slot)), view);
            return true;
        }
    }
    // Away from the indicators an open tooltip is closed. Returning true keeps the base class from
    // showing one of its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}
