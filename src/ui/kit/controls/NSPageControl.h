#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <QVariantAnimation>

// A row of page dots; the current one in its own fill and outline. A change of currentPage
// blends the old and the new dot to their new looks over animationDuration, once the dots
// have been drawn.
class NSPageControl : public QWidget
{
    Q_OBJECT

public:
    struct DotLook
    {
        QColor fill;
        QColor stroke;
        qreal lineWidth = 0;
    };

    explicit NSPageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages) { m_numberOfPages = pages; }
    int currentPage() const { return m_currentPage; }
    // Clamped to 0 .. numberOfPages - 1 (-1 with no pages).
    void setCurrentPage(int page);

    QColor pageIndicatorTintColor() const { return m_normal.fill; }
    void setPageIndicatorTintColor(const QColor &color) { m_normal.fill = color; }
    QColor currentPageIndicatorTintColor() const { return m_current.fill; }
    void setCurrentPageIndicatorTintColor(const QColor &color) { m_current.fill = color; }
    int animationDuration() const { return m_animationDuration; } // ms
    void setAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }
    qreal dotLength() const { return m_dotLength; }
    void setDotLength(qreal length) { m_dotLength = length; }
    qreal dotMargin() const { return m_dotMargin; }
    void setDotMargin(qreal margin) { m_dotMargin = margin; }
    qreal pageIndicatorBorderWidth() const { return m_normal.lineWidth; }
    void setPageIndicatorBorderWidth(qreal width) { m_normal.lineWidth = width; }
    qreal currentPageIndicatorBorderWidth() const { return m_current.lineWidth; }
    void setCurrentPageIndicatorBorderWidth(qreal width) { m_current.lineWidth = width; }
    QColor pageIndicatorBorderColor() const { return m_normal.stroke; }
    void setPageIndicatorBorderColor(const QColor &color) { m_normal.stroke = color; }
    QColor currentPageIndicatorBorderColor() const { return m_current.stroke; }
    void setCurrentPageIndicatorBorderColor(const QColor &color) { m_current.stroke = color; }

    // The dots of the last drawing, index = page (empty before the first drawing).
    QList<QRectF> dotRects() const { return m_dotRects; }
    // What dot i shows now.
    DotLook dotLook(int index) const;
    // The running change animation, if any.
    QVariantAnimation *changeAnimation() const
    {
        return m_animation && m_animation->state() == QAbstractAnimation::Running ? m_animation.data()
                                                                                  : nullptr;
    }

    QSize sizeHint() const override;

protected:
    virtual void animateCurrentPage(int from, int to);
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    DotLook m_normal{QColor(Qt::darkGray), QColor(Qt::transparent), 0};
    DotLook m_current{QColor(Qt::white), QColor(Qt::transparent), 0};
    int m_animationDuration = 40;
    qreal m_dotLength = 8;
    qreal m_dotMargin = 12;

    QList<QRectF> m_dotRects;
    // Looks held by the dots since the last change animation (index -> look and its start).
    struct Transition
    {
        int index = -1;
        DotLook from;
        DotLook to;
    };
    QList<Transition> m_transitions;
    qreal m_progress = 1;
    QPointer<QVariantAnimation> m_animation;
};
