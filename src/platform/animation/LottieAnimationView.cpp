/*
 * Plays an animation by moving a current frame on each tick and painting that frame scaled into
 * the widget. Changes to playback or visibility go through updateTicker(), which starts or stops
 * the ticks to match. A tick runs advance(), which changes the frame and requests a repaint.
 * Painting keeps the last rendered image and draws it again while frame and pixel size stay the
 * same.
 */
#include "platform/animation/LottieAnimationView.h"

#include <QPainter>

#include <cmath>

LottieAnimationView::LottieAnimationView(QWidget *parent) : QWidget(parent), m_ticker(FrameTicker::create())
{
    setAttribute(Qt::WA_TranslucentBackground);
}

LottieAnimationView::~LottieAnimationView()
{
    // The tick callback holds a plain pointer to this view, so ticks end before the members are
    // destroyed.
    m_ticker->stop();
}

void LottieAnimationView::setAnimation(std::shared_ptr<LottieAnimation> animation)
{
    m_animation = std::move(animation);
    m_playing = false;
    m_currentFrame = 0;
    m_rendered = {};
    m_renderedFrame = -1;
    // Playback is already off here, so a running ticker stops. The next play() starts it with the
    // interval of the new animation.
    updateTicker();
    update();
}

void LottieAnimationView::setContentMode(LottieContentMode mode)
{
    if (m_contentMode == mode)
        return;
    m_contentMode = mode;
    // The empty image no longer matches the wanted size, which forces a new rendering.
    m_rendered = {};
    update();
}

void LottieAnimationView::play()
{
    if (!m_animation || m_playing)
        return;
    if (m_loopMode == LottieLoopMode::playOnce && m_currentFrame >= m_animation->frameCount() - 1)
        m_currentFrame = 0;
    m_playing = true;
    updateTicker();
}

void LottieAnimationView::pause()
{
    m_playing = false;
    updateTicker();
}

void LottieAnimationView::setCurrentFrame(int frame)
{
    if (!m_animation)
        return;
    const int clamped = std::clamp(frame, 0, m_animation->frameCount() - 1);
    // An unchanged frame emits nothing, so a slot that sets the same frame again does not cause a
    // loop of signals.
    if (clamped == m_currentFrame)
        return;
    m_currentFrame = clamped;
    update();
    Q_EMIT frameChanged(m_currentFrame);
}

void LottieAnimationView::updateTicker()
{
    updateTicker(isVisible());
}

// The one place that starts or stops the ticks. An active ticker is left alone, so repeated calls
// do not restart its interval.
void LottieAnimationView::updateTicker(bool visible)
{
    const bool shouldTick = m_playing && m_animation && visible;
    if (shouldTick && !m_ticker->isActive()) {
        // Whole milliseconds per frame: 25 frames per second give 40 ms, 60 give 16.67 rounded to
        // 17. The lower bound keeps the interval at 1 ms or more.
        const auto interval =
            std::chrono::milliseconds(qMax(1, int(std::lround(1000.0 / m_animation->frameRate()))));
        m_ticker->start(interval, [this] { advance(); });
    } else if (!shouldTick && m_ticker->isActive()) {
        m_ticker->stop();
    }
}

void LottieAnimationView::advance()
{
    if (!m_animation || !m_playing)
        return;
    const int last = m_animation->frameCount() - 1;
    if (m_currentFrame < last) {
        setCurrentFrame(m_currentFrame + 1);
        return;
    }
    // Wraps to the start directly instead of through setCurrentFrame(), so an animation with a
    // single frame still signals each round.
    if (m_loopMode == LottieLoopMode::loop) {
        m_currentFrame = 0;
        update();
        Q_EMIT frameChanged(m_currentFrame);
        return;
    }
    // The last frame stays for one interval before the play ends: with 3 frames, two ticks show
    // frames 1 and 2 and the third finishes. The state is settled before the signal, so a slot may
    // call play() at once.
    m_playing = false;
    updateTicker();
    Q_EMIT playbackFinished();
}

QRectF LottieAnimationView::contentRect() const
{
    const QRectF bounds = rect();
    if (!m_animation)
        return bounds;
    const QSizeF natural = m_animation->size();
    QSizeF size = natural;
    switch (m_contentMode) {
    case LottieContentMode::scaleToFill:
        return bounds;
    case LottieContentMode::scaleAspectFit:
        size = natural.scaled(bounds.size(), Qt::KeepAspectRatio);
        break;
    case LottieContentMode::scaleAspectFill:
        size = natural.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case LottieContentMode::center:
        break;
    }
    // A 200x100 animation in a 100x100 view becomes 100x50 at (0, 25) when fitted, and 200x100 at
    // (-50, 0) when filling. The rectangle can thus reach outside the view.
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(bounds.center());
    return target;
}

QSize LottieAnimationView::sizeHint() const
{
    return m_animation ? m_animation->size() : QSize(0, 0);
}

void LottieAnimationView::paintEvent(QPaintEvent *)
{
    if (!m_animation || width() <= 0 || height() <= 0)
        return;
    const QRectF target = contentRect();
    const qreal dpr = devicePixelRatioF();
    // Rendering uses device pixels: a 100x50 target at a ratio of 2 needs a 200x100 image.
    const QSize pixels = (target.size() * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (m_renderedFrame != m_currentFrame || m_rendered.size() != pixels) {
        m_animation->renderFrame(m_currentFrame, pixels, m_rendered);
        // Set after each rendering, because renderFrame() may have made a new image with a ratio
        // of 1. Without it the image would be drawn too large on a high-density screen.
        m_rendered.setDevicePixelRatio(dpr);
        m_renderedFrame = m_currentFrame;
    }
    QPainter painter(this);
    // Cuts off the parts that the filling and centred modes place beyond the view.
    painter.setClipRect(rect());
    painter.drawImage(target.topLeft(), m_rendered);
}

void LottieAnimationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The state is passed in, so the result does not depend on what isVisible() reports during the
    // event.
    updateTicker(true);
}

void LottieAnimationView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTicker(false);
}

#include "moc_LottieAnimationView.cpp"
