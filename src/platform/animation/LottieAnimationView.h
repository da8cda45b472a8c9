#pragma once

#include "platform/animation/FrameTicker.h"
#include "platform/animation/LottieAnimation.h"

#include <QImage>
#include <QWidget>

#include <memory>

enum class LottieLoopMode { playOnce, loop };

// How the animation fits the view.
enum class LottieContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

// A widget that plays a Lottie animation. Without an animation it shows nothing. Frames advance
// only while the view is visible: hiding it stops the ticks, showing it again resumes a playing
// animation where it stood.
class LottieAnimationView : public QWidget
{
    Q_OBJECT

public:
    explicit LottieAnimationView(QWidget *parent = nullptr);
    ~LottieAnimationView() override;

    // Replaces the animation and rewinds to its first frame; playback stops.
    void setAnimation(std::shared_ptr<LottieAnimation> animation);
    const std::shared_ptr<LottieAnimation> &animation() const { return m_animation; }

    void setLoopMode(LottieLoopMode mode) { m_loopMode = mode; }
    LottieLoopMode loopMode() const { return m_loopMode; }
    void setContentMode(LottieContentMode mode);
    LottieContentMode contentMode() const { return m_contentMode; }

    bool isAnimationPlaying() const { return m_playing; }
    // Starts from the current frame (from the start after a finished one-shot play).
    void play();
    // Stops where it is.
    void pause();

    int currentFrame() const { return m_currentFrame; }
    void setCurrentFrame(int frame);

    // Where the animation is drawn inside the view for the current content mode.
    QRectF contentRect() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void frameChanged(int frame);
    // A one-shot play reached its last frame.
    void playbackFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTicker();
    void updateTicker(bool visible);
    void advance();

    std::shared_ptr<LottieAnimation> m_animation;
    std::unique_ptr<FrameTicker> m_ticker;
    LottieLoopMode m_loopMode = LottieLoopMode::playOnce;
    LottieContentMode m_contentMode = LottieContentMode::scaleAspectFit;
    bool m_playing = false;
    int m_currentFrame = 0;

    QImage m_rendered;
    int m_renderedFrame = -1;
};
