#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPainter;

// The kit's focus mark: a ring just outside a control, shown while the control holds the focus
// by the keyboard or by the program (a page's default button), not after a click nor as the
// first focus of a window that opened until a key is pressed. attach() gives a control
// its ring, which follows the control's place, size and visibility; views that draw their own
// items (rows, switches) draw the same ring with paint(). The ring is a widget beside the
// control in its parent, made when first shown.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal lineWidth = 2;
    // The gap between the control's edge and the ring.
    static constexpr int gap = 2;
    static QColor color();

    // The ring around rect (the control's outline, corner radius radius).
    static void paint(QPainter &painter, const QRectF &rect, qreal radius);
    // Whether a control with the focus shows its mark: the focus did not come from the pointer.
    static bool showsFor(const QWidget *control);

    // Gives control the focus as the program does (a window's first control): its mark shows,
    // also when its window becomes active only after.
    static void focusByProgram(QWidget *control);

    // The ring of control (made once; the radius of the control's corners).
    static FocusRing *attach(QWidget *control, qreal radius = 4);
    ~FocusRing() override;
    static FocusRing *of(const QWidget *control);

    QWidget *control() const { return m_control; }
    // The ring's widget while it was made; shown exactly while the mark is.
    QWidget *ringWidget() const { return m_ring; }
    bool isShown() const { return m_ring && m_ring->isVisible(); }
    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing(QWidget *control, qreal radius);
    void follow();

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_ring;
    qreal m_radius;
};
