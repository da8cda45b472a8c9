#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

#include <optional>

// A view's content filters, as the blur sets them: the content is shifted across with its edge
// pixels carried on, stretched across from the left edge (edges carried on again), then given a
// Gaussian blur, and cut back to the view's bounds. `amount` (0 to 1) fades from the plain
// content to the filtered one. A shadow the view had keeps being drawn under it.
class ContentFilterEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    struct Shadow
    {
        QColor color;
        QPointF offset; // as a drop-shadow effect takes it (y grows downwards)
        qreal blurRadius = 0;
        friend bool operator==(const Shadow &, const Shadow &) = default;
    };

    // Filter values, in points.
    static constexpr qreal shiftAcross = -16;
    static constexpr qreal stretchAcross = 1.11;
    static constexpr qreal blurRadius = 11;

    explicit ContentFilterEffect(QObject *parent = nullptr);

    qreal amount() const { return m_amount; }
    void setAmount(qreal amount);

    const std::optional<Shadow> &shadow() const { return m_shadow; }
    void setShadow(const std::optional<Shadow> &shadow);

    QRectF boundingRectFor(const QRectF &rect) const override;

    // The three steps on an image, distances in pixels.
    static QImage filtered(const QImage &image, qreal shift, qreal stretch, qreal radius);

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QImage filteredSource(const QPixmap &source);

    qreal m_amount = 1;
    std::optional<Shadow> m_shadow;
    qint64 m_cachedKey = 0;
    QImage m_cached;
};
