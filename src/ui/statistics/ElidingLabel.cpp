/*
 * Paints one line of text that shortens with the width it is given. Measuring, cutting and
 * painting go through TabularDigits with the current font and the same bounded text, so the
 * preferred width agrees with what is drawn. The cut text is worked out at each paint, so a resize
 * leaves nothing stale.
 */
#include "ui/statistics/ElidingLabel.h"

#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/TabularDigits.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

ElidingLabel::ElidingLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidingLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The preferred width depends on the text, so the layout has to ask for it again; a new colour
    // needs only the repaint.
    updateGeometry();
    update();
}

void ElidingLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ElidingLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString ElidingLabel::elidedText() const
{
    return TabularDigits(font()).elided(daemontext::bounded(m_text), width());
}

QSize ElidingLabel::sizeHint() const
{
    return {qCeil(TabularDigits(font()).width(daemontext::bounded(m_text))), fontMetrics().height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone, so a layout may squeeze the label well below its text.
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")), metrics.height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    TabularDigits(font()).draw(painter, QRectF(rect()), m_alignment, elidedText());
}

void ElidingLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
