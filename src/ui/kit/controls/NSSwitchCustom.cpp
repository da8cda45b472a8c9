/*
 * Draws the switch from two child views, a pill and a thumb inside it, and turns mouse, keyboard
 * and accessibility input into one path: clickedWithClick() calls setOn(), which updates colour,
 * value and thumb and then tells the delegate and the signal's listeners. The thumb is either
 * placed or animated, and both first stop a running animation, so at most one moves it. Geometry
 * follows from the control's size and m_deltaSpacing, and the resting place is computed from the
 * current widths of pill and thumb.
 */
#include "ui/kit/controls/NSSwitchCustom.h"

#include "ui/kit/controls/NSSwitchThumbView.h"
#include "ui/kit/controls/SwitchAccessible.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStyle>

namespace {
// Core Animation's ease-in curve.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The second control point lies on the end point (1, 1), so the curve starts slowly and does
    // not slow down at the end.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

NSSwitchCustom::NSSwitchCustom(QWidget *parent) : QWidget(parent), m_timing(easeIn())
{
    // A layout keeps it at its size; the pill keeps its proportions whatever size it is given.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size comes before setupView(), which reads the height for the pill and the thumb.
    resize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    // During construction virtual calls stop at this class, so a subclass's overrides of the setup
    // methods are not reached from here.
    setupView();
    SwitchAccessible::installFactory();
    FocusRing::attach(this, sizeHint().height() / 2.0);
}

NSSwitchCustom::~NSSwitchCustom() = default;

void NSSwitchCustom::setupView()
{
    // The background comes first: the thumb takes its parent and its size from it.
    setupBackgroundView();
    setupThumbView();
    m_thumbView->setParent(m_backgroundView);
    m_backgroundView->setParent(this);
    m_backgroundView->show();
    m_thumbView->show();
    // Rest the thumb at the off end until the owner sets the value.
    m_thumbView->move(thumbPosition(false));
}

void NSSwitchCustom::setupBackgroundView()
{
    m_backgroundView = new NSViewLayerBacked(this);
    m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
    // Mouse events pass through to the switch, which decides itself what counts as a click.
    m_backgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backgroundView->setGeometry(rect());
    m_backgroundView->setBgColor(m_offColor);
    m_backgroundView->setCornerRadius(height() / 2.0);
}

void NSSwitchCustom::setupThumbView()
{
    // At the default height of 20 and spacing of 2 the side is 16, and the corner radius of 8
    // makes the thumb a circle.
    const qreal side = m_backgroundView->height() - 2 * m_deltaSpacing;
    m_thumbView = new NSSwitchThumbView(m_backgroundView);
    m_thumbView->setObjectName(QStringLiteral("thumbView"));
    m_thumbView->setGeometry(QRectF(0, m_deltaSpacing, side, side).toRect());
    m_thumbView->setBgColor(m_thumbColor);
    m_thumbView->setCornerRadius((height() - 2 * m_deltaSpacing) / 2);
}

QPoint NSSwitchCustom::thumbPosition(bool on) const
{
    // In pill coordinates: with a 40 wide pill, a 16 wide thumb and spacing 2, off is x = 2 and on
    // is x = 40 - 16 - 2 = 22.
    const qreal x = on ? m_backgroundView->width() - m_thumbView->width() - m_deltaSpacing : m_deltaSpacing;
    return QPointF(x, m_deltaSpacing).toPoint();
}

void NSSwitchCustom::setOn(bool on, bool animated)
{
    m_backgroundView->setBgColor(on ? m_onColor : m_offColor);
    const bool changed = on != m_on;
    // Stored before anyone is told, so screen readers, the delegate and slots that ask on() get
    // the new value.
    m_on = on;
    if (changed && QAccessible::isActive()) {
        // The state in the event marks which flag changed, not its new value, so checked is set
        // for switching off as well.
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(this, checked);
        QAccessible::updateAccessibility(&event);
    }
    if (animated)
        animateThumb(on);
    else
        placeThumb(on);
    if (NSSwitchDelegate *target = m_delegate.get())
        target->switchDidChange(this);
    Q_EMIT switchDidChange(on);
}

void NSSwitchCustom::stopAnimation()
{
    if (m_animation) {
        // With DeleteWhenStopped, stop() only schedules the deletion. Deleting here removes the
        // object now and clears the QPointer before a new animation is stored.
        m_animation->stop();
        delete m_animation;
    }
}

void NSSwitchCustom::placeThumb(bool on)
{
    stopAnimation();
    m_thumbView->move(thumbPosition(on));
}

void NSSwitchCustom::animateThumb(bool on)
{
    stopAnimation();
    auto *animation = new QPropertyAnimation(m_thumbView, "pos", this);
    animation->setDuration(m_thumbAnimationDuration);
    animation->setEasingCurve(m_timing);
    // Starting from the current position lets a flip in mid-slide turn round without a jump: a
    // thumb stopped at x = 12 slides from 12 back to 2, over the full duration.
    animation->setStartValue(m_thumbView->pos());
    animation->setEndValue(thumbPosition(on));
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NSSwitchCustom::setDeltaSpacing(qreal spacing)
{
    m_deltaSpacing = spacing;
    const qreal side = m_backgroundView->height() - 2 * spacing;
    // Resized before it is placed, because thumbPosition() reads the thumb's width. Spacing 3 in a
    // 40 by 20 pill gives a side of 14 and rests at x = 3 and x = 23.
    m_thumbView->resize(QSizeF(side, side).toSize());
    m_thumbView->setCornerRadius(side / 2);
    placeThumb(m_on);
}

void NSSwitchCustom::setOffColor(const QColor &color)
{
    m_offColor = color;
    m_backgroundView->setBgColor(color);
}

void NSSwitchCustom::setThumbColor(const QColor &color)
{
    m_thumbColor = color;
    m_thumbView->setBgColor(color);
}

void NSSwitchCustom::clickedWithClick()
{
    // Qt already withholds mouse and key input from a disabled widget; this check also covers
    // toggleByUser().
    if (!isEnabled())
        return;
    setOn(!m_on, true);
    Q_EMIT clicked();
}

void NSSwitchCustom::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        clickedWithClick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void NSSwitchCustom::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void NSSwitchCustom::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must also fall within the pill's rectangle, so dragging off it before letting go
    // leaves the value alone. The pill's geometry and the event position are both in the switch's
    // coordinates.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       m_backgroundView->geometry().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        clickedWithClick();
}

QRect NSSwitchCustom::pillRect() const
{
    // The largest pill of the size hint's proportions that fits, centred.
    const QSize pill = sizeHint().scaled(size(), Qt::KeepAspectRatio);
    // A control of 100 by 30 gets a pill of 60 by 30 at x = 20.
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, pill, rect());
}

void NSSwitchCustom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pill and the thumb follow the control's size, keeping their shape.
    const QRect pill = pillRect();
    m_backgroundView->setGeometry(pill);
    m_backgroundView->setCornerRadius(pill.height() / 2.0);
    const qreal side = pill.height() - 2 * m_deltaSpacing;
    m_thumbView->resize(QSizeF(side, side).toSize());
    m_thumbView->setCornerRadius(side / 2);
    // Placed without animation, since a running one would still head for an end computed from the
    // old size. In a 60 by 30 pill the thumb is 26 wide and rests at x = 2 or x = 32.
    placeThumb(m_on);
}
