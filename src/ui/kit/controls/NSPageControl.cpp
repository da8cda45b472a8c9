/*
 * Draws a centred row of page dots and blends two of them when the current page changes. Painting
 * records the dot rectangles, and a page change animates only dots found in that record. A running
 * animation moves one shared progress value, from which dotLook mixes the looks for each repaint;
 * once it finishes, a dot's look follows from the current page alone.
 */
#include "ui/kit/controls/NSPageControl.h"

#include <QPainter>
#include <QTextStream>
#include <QVariantAnimation>

namespace {

QColor blend(const QColor &from, const QColor &to, qreal t)
{
    // Both colours are converted to RGB first, so the channels can be mixed whatever their colour
    // spec. A red of 0.2 going to 1.0 gives 0.4 at t = 0.25.
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

NSPageControl::NSPageControl(QWidget *parent) : QWidget(parent) {}

QSize NSPageControl::sizeHint() const
{
    // Counts at least one dot, as 0 pages would make the margin term negative. With the default
    // sizes, 3 pages give 48 x 16; the double height fits the lowered row, whose dots then span y
    // 8 to 16.
    const int n = qMax(m_numberOfPages, 1);
    return QSizeF(m_dotLength * n + m_dotMargin * (n - 1), m_dotLength * 2).toSize();
}

void NSPageControl::setCurrentPage(int page)
{
    const int old = m_currentPage;
    // The upper limit is applied last: with 3 pages, 7 becomes 2 and -4 becomes 0, while with no
    // pages 0 becomes -1.
    int stored = qMax(page, 0);
    if (m_numberOfPages - 1 < stored)
        stored = m_numberOfPages - 1;
    m_currentPage = stored;
    animateCurrentPage(old, stored);
}

NSPageControl::DotLook NSPageControl::dotLook(int index) const
{
    for (const Transition &transition : m_transitions) {
        if (transition.index == index) {
            return {blend(transition.from.fill, transition.to.fill, m_progress),
                    blend(transition.from.stroke, transition.to.stroke, m_progress),
                    transition.from.lineWidth +
                        (transition.to.lineWidth - transition.from.lineWidth) * m_progress};
        }
    }
    return index == m_currentPage ? m_current : m_normal;
}

void NSPageControl::animateCurrentPage(int from, int to)
{
    if (from == to)
        return;
    // What a dot shows now: its running transition, else the look of its role before the change.
    const auto shown = [this](int index, const DotLook &before) {
        // A dot caught in mid-blend starts from its present mixed look, so a quick second change
        // does not make it jump.
        for (const Transition &transition : std::as_const(m_transitions)) {
            if (transition.index == index)
                return dotLook(index);
        }
        return before;
    };
    QList<Transition> transitions;
    // The index check also covers a page of -1 and pages that have not been drawn yet.
    if (from >= 0 && from < m_dotRects.size())
        transitions.append({from, shown(from, m_current), m_normal});
    if (to >= 0 && to < m_dotRects.size())
        transitions.append({to, shown(to, m_normal), m_current});
    if (transitions.isEmpty())
        return;
    // Comes after the looks were read, since they depend on the old transitions and progress.
    // Stopping early does not emit finished, so the handler below cannot clear the new
    // transitions.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_transitions = transitions;
    m_progress = 0;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(m_animationDuration);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        m_transitions.clear();
        m_progress = 1;
        update();
    });
    // The QPointer turns null when the animation deletes itself after stopping, so no dangling
    // pointer is left for the next change.
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void NSPageControl::paintEvent(QPaintEvent *)
{
    const QRectF bounds(rect());
    const int n = m_numberOfPages;
    const qreal length = m_dotLength;
    const qreal requiredWidth = length * n + m_dotMargin * (n - 1);
    if (bounds.width() < requiredWidth || bounds.height() < length) {
        QTextStream out(stdout);
        out << "dirtyRect doesn't have enough space to draw all dots" << Qt::endl;
        out << "current Rect :" << describe(bounds) << Qt::endl;
        out << "required Size:" << QStringLiteral("(%1, %2)").arg(requiredWidth).arg(length) << Qt::endl;
    }
    // Rebuilt at each paint; with no pages it stays empty, so nothing can be animated.
    m_dotRects.clear();
    if (n <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a dot below the vertical centre, as the design places the row.
    const qreal y = (bounds.height() - length) * 0.5 + length * 0.5;
    for (int j = 0; j < n; ++j) {
        // Three dots of 8 with margins of 12 need 48, so in a width of 100 they start at x 26, 46
        // and 66.
        const QRectF dot((bounds.width() - requiredWidth) * 0.5 + (length + m_dotMargin) * j, y, length,
                         length);
        m_dotRects.append(dot);
        const DotLook look = dotLook(j);
        painter.setBrush(look.fill);
        // A pen of width 0 would still draw a one-pixel line, so having no outline needs NoPen.
        if (look.lineWidth > 0 && look.stroke.alpha() > 0)
            painter.setPen(QPen(look.stroke, look.lineWidth));
        else
            painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot);
    }
}
