/*
 * Shows one wrapped text in a frameless, rounded window under an anchor widget. Text and alignment
 * are only stored until showBelow copies them to the label, sizes the window and places it. While
 * a transient popover is visible, it filters the application's events to notice presses in other
 * windows; hiding it ends the filtering.
 */
#include "ui/kit/buttons/TooltipPopover.h"

#include "ui/kit/style/FontConstants.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kTooltipMargin = 12;
const QColor kBackground(0x2A, 0x2A, 0x2E, 0xF2);
} // namespace

TooltipPopover::TooltipPopover(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("tooltipPopover"));
    // Without this the corners outside the rounded rectangle would not be see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Keeps the active window active, so showing a tooltip does not take the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setObjectName(QStringLiteral("descriptionField"));
    m_label->setWordWrap(true);
    m_label->setFont(FontConstants::interRegular(12));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kTooltipMargin, kTooltipMargin / 2, kTooltipMargin, kTooltipMargin / 2);
    layout->addWidget(m_label);
}

TooltipPopover::~TooltipPopover() = default;

void TooltipPopover::setText(const QString &text, Qt::Alignment alignment)
{
    m_text = text;
    m_alignment = alignment;
}

void TooltipPopover::setContentWidth(qreal width)
{
    m_width = width;
    setFixedWidth(qRound(width));
    // The label gets what the side margins leave: a width of 188 gives 188 - 24 = 164. Widths
    // under 24 end at 0 instead of going negative.
    m_label->setFixedWidth(qMax(0, qRound(width) - 2 * kTooltipMargin));
}

QString TooltipPopover::shownText() const
{
    return m_label->text();
}

void TooltipPopover::showBelow(QWidget *anchor)
{
    m_label->setText(m_text);
    m_label->setAlignment(m_alignment | Qt::AlignVCenter);
    // Needs the new label text, and has to run before the move, which centres by the resulting
    // width.
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    // For an anchor 20 x 16 at global (100, 50), the point below is (110, 66), so a popover 188
    // wide goes to (16, 70).
    move(below.x() - width() / 2, below.y() + 4);
    show();
    raise();
}

bool TooltipPopover::eventFilter(QObject *watched, QEvent *event)
{
    // An application-wide filter also sees events for objects that are not widgets, so the type is
    // checked before the cast. The press is not consumed and still reaches its target.
    if (m_behavior == Behavior::Transient && event->type() == QEvent::MouseButtonPress &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() != this) {
        close();
    }
    return QWidget::eventFilter(watched, event);
}

void TooltipPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void TooltipPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_behavior == Behavior::Transient)
        qApp->installEventFilter(this);
}

void TooltipPopover::hideEvent(QHideEvent *event)
{
    // Runs for either behaviour, as it may have changed since the show; removing a filter that is
    // not installed does nothing.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}
