/*
 * Draws the quick-access lists and adds keyboard use to the hover table. Rows live in the table's
 * own QAUIRowListModel; RowDelegate reads them while painting and combines them with the table's
 * style, hovered row and keyboard row. m_keyboardNavigated records whether the keyboard was used
 * last: key presses and Tab focus set it, mouse movement and loss of focus clear it. Return and
 * Enter report the current row to the click delegate and then through rowClicked.
 */
#include "ui/quickaccess/QAUIRowTableView.h"

#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/tables/HoverableCellView.h"
#include "ui/kit/tables/ListFocusFollower.h"
#include "ui/kit/tables/SelectableTableRowView.h"
#include "ui/quickaccess/QAUIRowListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

class RowDelegate : public QStyledItemDelegate
{
public:
    explicit RowDelegate(QAUIRowTableView *table)
        : QStyledItemDelegate(table), m_table(table), m_rowView(new SelectableTableRowView(this))
    {
        // The selection colour, corner radius and spacing are handed over once, here. The hover
        // colour is read from the style at each paint, which is why setHoverColor() needs no more
        // than a repaint.
        const QAUIRowStyle &style = table->rowStyle();
        m_rowView->setSelectedColor(style.selectedColor);
        m_rowView->setCornerRadius(style.cornerRadius);
        m_rowView->setTableViewIntercellSpacing(QSizeF(0, style.spacing));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QAUIRowStyle &style = m_table->rowStyle();
        const std::optional<QAUIRowListModel::Row> row = m_table->rowModel()->row(index.row());
        // Leaves before save(), so the painter's save and restore stay paired.
        if (!row)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The layers are painted from the bottom up: marked fill, hover, focus ring, icon,
        // accessory, text. Changing the order would let a fill cover the content.
        const QRectF fill = m_rowView->selectionRect(QRectF(option.rect));
        if (index.data(QAUIRowListModel::MarkedRole).toBool() && style.selectedColor.isValid())
            m_rowView->drawSelection(painter, QRectF(option.rect));
        // An empty hoveredRow() compares unequal to a row number, and keyboardRow() is -1 when
        // there is none, so neither matches a real row by accident. Mouse and keyboard rows can
        // both be highlighted at once.
        const bool hovered = m_table->hoveredRow() == index.row() || m_table->keyboardRow() == index.row();
        const QColor hoverColor = row->hoverColor.isValid() ? row->hoverColor : style.hoverColor;
        if (hovered && hoverColor.isValid())
            HoverableCellView::drawHover(painter, fill, hoverColor, style.cornerRadius);
        // The keyboard's row: the kit's focus ring, inside the row.
        if (m_table->keyboardRow() == index.row()) {
            const qreal in = FocusRing::gap + FocusRing::lineWidth;
            FocusRing::paint(*painter, fill.adjusted(in, in, -in, -in), style.cornerRadius);
        }

        // For a fill from 0 to 228 with an icon of 20, the icon spans 12 to 32 and the text starts
        // at 42. An accessory spans 204 to 220 and the text ends at 198; without one it ends at
        // 220. Without an icon the text starts at 12.
        qreal x = fill.left() + 12;
        if (!row->icon.isNull()) {
            const QRectF iconRect(x, fill.center().y() - style.iconSize / 2.0, style.iconSize,
                                  style.iconSize);
            if (style.circularIcon) {
                QPainterPath clip;
                clip.addEllipse(iconRect);
                painter->setClipPath(clip);
            }
            row->icon.draw(painter, iconRect);
            // The circular clip must end here, or the accessory and the title would be cut to the
            // icon's circle.
            painter->setClipping(false);
            x = iconRect.right() + 10;
        }
        qreal right = fill.right() - 8;
        if (!style.accessory.isNull()) {
            const QRectF accessoryRect(right - 16, fill.center().y() - 8, 16, 16);
            style.accessory.draw(painter, accessoryRect);
            right = accessoryRect.left() - 6;
        }
        const QFont font = FontConstants::interRegular(13);
        painter->setFont(font);
        painter->setPen(style.textColor);
        // In a very narrow row right can fall left of x; the width is then 0 instead of negative.
        const QRectF textRect(x, fill.top(), std::max<qreal>(0, right - x), fill.height());
        const QString text = QFontMetricsF(font).elidedText(row->title, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(m_table->viewport()->width(), m_table->rowStyle().rowHeight);
    }

private:
    QAUIRowTableView *m_table;
    // The marked row's fill.
    SelectableTableRowView *m_rowView;
};

} // namespace

QAUIRowTableView::QAUIRowTableView(QAUIRowStyle style, QWidget *parent)
    : HoverableTableView(parent), m_style(std::move(style)), m_model(new QAUIRowListModel(this))
{
    setModel(m_model);
    setItemDelegate(new RowDelegate(this));
    // Qt's own selection is off, since the selected look comes from the model's marked row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With per-item scrolling the vertical scroll bar's value is the first row in view, which
    // QAUINetworksSubViewController relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum would otherwise come from the platform style and could exceed a small row
    // height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_style.rowHeight);
    // Focus arrives by Tab and not by a click, and Tab inside the table moves on to the next
    // widget instead of the next cell.
    setFocusPolicy(Qt::TabFocus);
    setTabKeyNavigation(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"));
    // After a reset the hovered index could belong to a different row, so the hover starts afresh.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { clearHoveredRow(); });
    // A screen reader reads the current row as focused: it is current only while the table has
    // the focus, and the row it left is current again when the focus comes back.
    listfocus::followKeyboardFocus(this);
}

void QAUIRowTableView::setHoverColor(const QColor &color)
{
    // Rows with a valid hover colour of their own keep it; this one is the fallback.
    m_style.hoverColor = color;
    viewport()->update();
}

int QAUIRowTableView::rowsHeight() const
{
    return m_model->rowCount() * m_style.rowHeight;
}

void QAUIRowTableView::highlightRow(int row)
{
    const std::optional<int> before = hoveredRow();
    HoverableTableView::highlightRow(row);
    // Mouse movement calls for a highlight often, so the view is repainted only if the base class
    // really changed the row. The whole viewport is updated because the row left behind changes
    // too.
    if (hoveredRow() != before)
        viewport()->update();
}

void QAUIRowTableView::clearHoveredRow()
{
    const bool had = hoveredRow().has_value();
    HoverableTableView::clearHoveredRow();
    if (had)
        viewport()->update();
}

int QAUIRowTableView::keyboardRow() const
{
    // Three things must hold: the keyboard was used last, the table has the focus and a current
    // row exists. The current index alone is not enough, as it remains when the mouse takes over.
    return m_keyboardNavigated && hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
}

void QAUIRowTableView::keyPressEvent(QKeyEvent *event)
{
    m_keyboardNavigated = true;
    // Return takes the same delegate call as a click and is accepted even with no current row, so
    // it goes no further. The row is copied first because the delegate may change the table, as
    // the submenu does by hiding its window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        if (row >= 0) {
            if (HoverableTableViewClickDelegate *target = clickDelegate())
                target->tableViewDidClickRow(this, row);
            Q_EMIT rowClicked(row);
        }
        event->accept();
        return;
    }
    // The base class moves the current row first, so the repaint shows the keyboard look on the
    // new row.
    HoverableTableView::keyPressEvent(event);
    viewport()->update();
}

void QAUIRowTableView::focusInEvent(QFocusEvent *event)
{
    HoverableTableView::focusInEvent(event);
    // Focus that comes back another way, such as by window activation, shows no keyboard row until
    // a key is pressed.
    m_keyboardNavigated = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Gives Return and the arrow keys a row to start from; a current row that already exists is
    // kept.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
    viewport()->update();
}

void QAUIRowTableView::mouseMoveEvent(QMouseEvent *event)
{
    // The first mouse movement after a key press removes the keyboard look; later ones skip the
    // extra repaint.
    if (m_keyboardNavigated) {
        m_keyboardNavigated = false;
        viewport()->update();
    }
    HoverableTableView::mouseMoveEvent(event);
}

void QAUIRowTableView::focusOutEvent(QFocusEvent *event)
{
    m_keyboardNavigated = false;
    HoverableTableView::focusOutEvent(event);
    viewport()->update();
}
