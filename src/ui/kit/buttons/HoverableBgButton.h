#pragma once

#include "ui/kit/buttons/HoverableButton.h"

#include "ui/kit/views/NSViewLayerBacked.h"

#include <QPointer>

// A hover button with a background: bgView (defaultColor) normally, hoverView (hoverColor)
// while highlighted, both rounded by cornerRadius. The two views are made at the first change
// of the highlight, with the colours and radius of that moment, and kept.
class HoverableBgButton : public HoverableButton
{
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit HoverableBgButton(QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }

    // Highlighted, with a white centred title in the button's own font.
    virtual void applyHoverAppearance();

    NSViewLayerBacked *hoverView();
    NSViewLayerBacked *bgView();
    // Whether the two background views exist yet.
    bool hasBackgroundViews() const { return m_hoverView || m_bgView; }

protected:
    void highlightDidChange() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NSViewLayerBacked *makeBackgroundView(const QColor &color);
    void ensureContentLayer();

    qreal m_cornerRadius = 0;
    QPointer<NSViewLayerBacked> m_hoverView;
    QPointer<NSViewLayerBacked> m_bgView;
    QPointer<QWidget> m_contentLayer;
};
