/*
 * Paints a button in layers of child widgets: the background views at the bottom, the button's own
 * content above them. A highlight change makes the views on first use, then shows one and hides
 * the other. Making a view also makes the content layer, and from then on paintEvent leaves the
 * drawing to that layer, since children cover whatever their parent paints.
 */
#include "ui/kit/buttons/HoverableBgButton.h"

#include "ui/kit/views/NSViewLayerBacked.h"

#include <QPainter>

namespace {

// Draws the button's own content above its background views.
class ButtonContentLayer : public QWidget
{
public:
    explicit ButtonContentLayer(TintedImageButton *button) : QWidget(button), m_button(button)
    {
        // Clicks and moves must reach the button beneath, which this layer covers completely.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("contentLayer"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_button->isEnabled())
            painter.setOpacity(0.5);
        else if (m_button->isDown())
            painter.setOpacity(0.7);
        m_button->paintContent(painter, QRectF(rect()));
    }

private:
    TintedImageButton *m_button;
};

} // namespace

HoverableBgButton::HoverableBgButton(QWidget *parent) : HoverableButton(parent) {}

NSViewLayerBacked *HoverableBgButton::makeBackgroundView(const QColor &color)
{
    auto *view = new NSViewLayerBacked(this);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(rect());
    // A new child starts on top of its siblings; lowering puts it under the content layer and the
    // other children.
    view->lower();
    view->setBgColor(color);
    view->setCornerRadius(m_cornerRadius);
    view->show();
    return view;
}

NSViewLayerBacked *HoverableBgButton::hoverView()
{
    if (!m_hoverView) {
        m_hoverView = makeBackgroundView(hoverColor());
        m_hoverView->setObjectName(QStringLiteral("hoverView"));
        ensureContentLayer();
    }
    return m_hoverView;
}

NSViewLayerBacked *HoverableBgButton::bgView()
{
    if (!m_bgView) {
        m_bgView = makeBackgroundView(defaultColor());
        m_bgView->setObjectName(QStringLiteral("bgView"));
        ensureContentLayer();
    }
    return m_bgView;
}

void HoverableBgButton::ensureContentLayer()
{
    if (!m_contentLayer) {
        m_contentLayer = new ButtonContentLayer(this);
        m_contentLayer->setGeometry(rect());
        m_contentLayer->show();
    }
    // Raised on every call, so it also ends up above children added since it was made.
    m_contentLayer->raise();
}

void HoverableBgButton::highlightDidChange()
{
    HoverableButton::highlightDidChange();
    // The getters create missing views, so even a first setHighlight(false) brings both into
    // being.
    hoverView()->setHidden(!highlight());
    bgView()->setHidden(highlight());
}

void HoverableBgButton::applyHoverAppearance()
{
    setHighlight(true);
    applyTitleStyle(Qt::white, Qt::AlignHCenter, font());
}

void HoverableBgButton::paintEvent(QPaintEvent *event)
{
    // Once the background views exist, the content is drawn above them by the content layer.
    if (!m_contentLayer)
        HoverableButton::paintEvent(event);
}

void HoverableBgButton::resizeEvent(QResizeEvent *event)
{
    HoverableButton::resizeEvent(event);
    // Child widgets don't follow their parent's size by themselves; the pointers stay null until
    // the views and the content layer are made.
    for (QWidget *child : {static_cast<QWidget *>(m_hoverView.data()),
                           static_cast<QWidget *>(m_bgView.data()), m_contentLayer.data()}) {
        if (child)
            child->setGeometry(rect());
    }
}
