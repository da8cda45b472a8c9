#pragma once

#include "platform/animation/LottieAnimationView.h"
#include "ui/kit/views/XibView.h"

#include <QPointer>
#include <QString>

// Hosts one looping vector animation, by resource name, inside animationBgView.
// Hiding the view tears the player down; showing it calls play(), which rebuilds a missing
// player without starting it (a second play() starts it).
class ZQAnimationView : public XibView
{
    Q_OBJECT

public:
    explicit ZQAnimationView(QWidget *parent = nullptr);

    virtual QWidget *animationBgView() const { return m_animationBgView; }
    virtual void setAnimationBgView(QWidget *view) { m_animationBgView = view; }

    LottieAnimationView *animationView() const { return m_animationView; }
    const QString &animationName() const { return m_animationName; }

    // Builds a new, paused, looping player for animationName; it fills animationBgView.
    virtual void setupAnimationView();
    // Stores the name and builds the player for it.
    virtual void setAnimation(const QString &name);
    // No player: builds one (not started). Player not playing: starts it. Playing: nothing.
    virtual void play();
    // Passed to the current player only; not remembered for a later one.
    virtual void setContentMode(LottieContentMode mode);
    // Pauses; with removeView the player is removed and forgotten.
    virtual void stop(bool removeView);

    // Sets the hidden flag, then stops and removes the player when hidden, or plays when shown.
    void setVisible(bool visible) override;

private:
    void removeAnimationSubviews();

    QPointer<QWidget> m_animationBgView;
    QPointer<LottieAnimationView> m_animationView;
    QString m_animationName;
};
