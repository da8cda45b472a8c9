/*
 * Draws a focus outline as a sibling widget and keeps it in step with its control through an event
 * filter. eventFilter() records on the control, as a dynamic property, whether the pointer gave
 * the focus; showsFor() reads that property, and follow() then makes, moves or hides the ring
 * widget. The FocusRing is a child of its control and is found again through a second property,
 * while the ring widget belongs to the control's parent. Either may be destroyed first, so both
 * are held through QPointer.
 */
#include "ui/kit/style/FocusRing.h"

#include "ui/kit/style/NSColor.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr char kRingProperty[] = "viviredavarFocusRing";
// Set on a control while its focus came from the pointer.
constexpr char kPointerFocusProperty[] = "viviredavarPointerFocus";
// 2 + 2 = 4 pixels on each side: the room the ring takes beyond the control's edge.
constexpr int kOutset = FocusRing::gap + int(FocusRing::lineWidth);

class RingWidget : public QWidget
{
public:
    RingWidget(QWidget *parent, const FocusRing *ring) : QWidget(parent), m_ring(ring)
    {
        setObjectName(QStringLiteral("focusRing"));
        // The ring widget is raised over the control and covers its area, so without this it would
        // take the clicks meant for the control.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // paint() expects the control's outline and grows it itself, so the margin added in
        // follow() is taken off first.
        FocusRing::paint(painter, QRectF(rect()).adjusted(kOutset, kOutset, -kOutset, -kOutset),
                         m_ring->radius());
    }

private:
    const FocusRing *m_ring;
};

} // namespace

QColor FocusRing::color()
{
    return NSColor::lightAccentBlue();
}

void FocusRing::paint(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the path runs 2 + 1 = 3 pixels out and the stroke covers
    // 2 to 4. A corner radius of 4 becomes 7 to stay concentric; a radius of 0 keeps square
    // corners.
    const qreal out = gap + lineWidth / 2;
    const QRectF ring = rect.adjusted(-out, -out, out, out);
    const qreal r = radius > 0 ? radius + out : 0;
    painter.drawRoundedRect(ring, std::min(r, ring.height() / 2), std::min(r, ring.height() / 2));
    painter.restore();
}

bool FocusRing::showsFor(const QWidget *control)
{
    return control && control->hasFocus() && control->isEnabled() &&
           !control->property(kPointerFocusProperty).toBool();
}

void FocusRing::focusByProgram(QWidget *control)
{
    if (!control)
        return;
    // If the control already has the focus, setFocus() sends no FocusIn, so the property and
    // follow() are handled here. Setting the property also makes it valid, so a later window
    // activation leaves it alone.
    control->setProperty(kPointerFocusProperty, false);
    control->setFocus(Qt::OtherFocusReason);
    if (FocusRing *ring = of(control))
        ring->follow();
}

FocusRing::FocusRing(QWidget *control, qreal radius) : QObject(control), m_control(control), m_radius(radius)
{
    control->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    // The widget is a child of the control's parent, not of this object, so it would otherwise
    // outlive the ring. The pointer is null if that parent has already deleted it.
    delete m_ring;
}

FocusRing *FocusRing::attach(QWidget *control, qreal radius)
{
    if (!control)
        return nullptr;
    // A second call only changes the radius, so a control never gets two filters from here.
    if (FocusRing *ring = of(control)) {
        ring->setRadius(radius);
        return ring;
    }
    auto *ring = new FocusRing(control, radius);
    control->setProperty(kRingProperty, QVariant::fromValue<QObject *>(ring));
    ring->follow();
    return ring;
}

FocusRing *FocusRing::of(const QWidget *control)
{
    return control ? qobject_cast<FocusRing *>(control->property(kRingProperty).value<QObject *>()) : nullptr;
}

void FocusRing::setRadius(qreal radius)
{
    m_radius = radius;
    if (m_ring)
        m_ring->update();
}

void FocusRing::follow()
{
    QWidget *control = m_control;
    QWidget *parent = control ? control->parentWidget() : nullptr;
    // The ring is placed in the control's parent, so a control without one shows no ring.
    const bool shown = parent && control->isVisible() && showsFor(control);
    if (!shown) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    // Deleting the widget clears the QPointer, so the next test makes a new one in the current
    // parent.
    if (m_ring && m_ring->parentWidget() != parent)
        delete m_ring;
    if (!m_ring)
        m_ring = new RingWidget(parent, this);
    // A control at (10, 10) sized 100 x 20 gets a ring widget at (6, 6) sized 108 x 28.
    m_ring->setGeometry(control->geometry().adjusted(-kOutset, -kOutset, kOutset, kOutset));
    m_ring->raise();
    m_ring->show();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // A window that comes back keeps the way its focus was taken; the first focus of a window
        // that opened shows the mark once the keyboard is used.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason)
            m_control->setProperty(kPointerFocusProperty, reason == Qt::MouseFocusReason);
        else if (!m_control->property(kPointerFocusProperty).isValid())
            m_control->setProperty(kPointerFocusProperty,
                                   !m_control->window()->testAttribute(Qt::WA_KeyboardFocusChange));
        follow();
        break;
    }
    case QEvent::MouseButtonPress:
        // A press on a control that already has the focus brings no FocusIn, so the mark is taken
        // away here.
        m_control->setProperty(kPointerFocusProperty, true);
        follow();
        break;
    case QEvent::KeyPress:
        // The keyboard is in use on it now.
        if (m_control->property(kPointerFocusProperty).toBool()) {
            m_control->setProperty(kPointerFocusProperty, false);
            follow();
        }
        break;
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::EnabledChange:
        follow();
        break;
    default:
        break;
    }
    // The filter only observes: the base returns false, so the control still receives the event.
    return QObject::eventFilter(watched, event);
}
