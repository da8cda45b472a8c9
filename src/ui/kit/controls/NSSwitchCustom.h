#pragma once

#include "ui/kit/views/WeakDelegate.h"

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class NSSwitchCustom;
class NSSwitchThumbView;
class NSViewLayerBacked;

class NSSwitchDelegate
{
public:
    virtual ~NSSwitchDelegate() = default;
    virtual void switchDidChange(NSSwitchCustom *control) = 0;
};

// An on/off switch: a pill in the on or off colour with a round thumb that slides between
// the ends. A click on an enabled switch flips it with animation, then sends clicked(); so do
// Space and Return while it has the focus (the kit's focus ring shows it). Screen readers see a
// check box with its state and a toggle action (SwitchAccessible).
class NSSwitchCustom : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor offColor READ offColor WRITE setOffColor)
    Q_PROPERTY(QColor thumbColor READ thumbColor WRITE setThumbColor)

public:
    explicit NSSwitchCustom(QWidget *parent = nullptr);
    ~NSSwitchCustom() override;

    NSSwitchDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(NSSwitchDelegate *delegate) { m_delegate.set(delegate); }

    bool on() const { return m_on; }
    // Stores the value only (no colour, thumb or delegate).
    void setOnValue(bool on) { m_on = on; }
    // Colour, value, thumb (moved or animated) and delegate, also when the value does not change.
    virtual void setOn(bool on, bool animated);
    // Flips it as a click does (nothing while disabled).
    void toggleByUser() { clickedWithClick(); }

    QEasingCurve mediaTimingFunction() const { return m_timing; }
    void setMediaTimingFunction(const QEasingCurve &curve) { m_timing = curve; }
    int thumbAnimationDuration() const { return m_thumbAnimationDuration; } // ms
    void setThumbAnimationDuration(int milliseconds) { m_thumbAnimationDuration = milliseconds; }
    qreal deltaSpacing() const { return m_deltaSpacing; }
    void setDeltaSpacing(qreal spacing);

    QColor onColor() const { return m_onColor; }
    // Shows at the next setOn().
    void setOnColor(const QColor &color) { m_onColor = color; }
    QColor offColor() const { return m_offColor; }
    // Repaints the background at once, whatever the value.
    void setOffColor(const QColor &color);
    QColor thumbColor() const { return m_thumbColor; }
    void setThumbColor(const QColor &color);

    NSViewLayerBacked *backgroundView() const { return m_backgroundView; }
    NSSwitchThumbView *thumbView() const { return m_thumbView; }
    // The running thumb animation, if any.
    QPropertyAnimation *thumbAnimation() const
    {
        return m_animation && m_animation->state() == QAbstractAnimation::Running ? m_animation.data()
                                                                                  : nullptr;
    }

    // Where the thumb rests for a value.
    QPoint thumbPosition(bool on) const;
    // Where the pill lies in the control.
    QRect pillRect() const;

    QSize sizeHint() const override { return {40, 20}; }

Q_SIGNALS:
    // The control's action: sent after a click has flipped the switch.
    void clicked();
    void switchDidChange(bool on);

protected:
    virtual void setupView();
    virtual void setupThumbView();
    virtual void setupBackgroundView();
    virtual void animateThumb(bool on);
    virtual void placeThumb(bool on);
    virtual void clickedWithClick();

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void stopAnimation();

    WeakDelegate<NSSwitchDelegate> m_delegate;
    bool m_on = false;
    QEasingCurve m_timing;
    int m_thumbAnimationDuration = 200;
    qreal m_deltaSpacing = 2;
    QColor m_onColor = QColor(40, 150, 245);
    QColor m_offColor = QColor(114, 114, 114);
    QColor m_thumbColor = Qt::white;
    NSViewLayerBacked *m_backgroundView = nullptr;
    NSSwitchThumbView *m_thumbView = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    bool m_pressed = false;
};
