#pragma once

#include <QColor>
#include <QScrollBar>

// A slim scroller: 8 points wide, a rounded track and a rounded knob, no arrows.
class TransculentScroller : public QScrollBar
{
    Q_OBJECT

public:
    explicit TransculentScroller(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    // The scroller's thickness for every control size and style.
    static constexpr int scrollerWidth = 8;

    QColor scrollBgColor() const { return m_scrollBgColor; }
    QColor scrollKnobColor() const { return m_scrollKnobColor; }

    // Where the knob is drawn (and grabbed).
    QRect knobRect() const;

protected:
    TransculentScroller(const QColor &track, const QColor &knob, Qt::Orientation orientation,
                        QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    virtual void drawKnob(QPainter *painter);

private:
    QColor m_scrollBgColor;
    QColor m_scrollKnobColor;
};

// The same scroller in grey and orange.
class TransculentScrollerSW : public TransculentScroller
{
    Q_OBJECT

public:
    explicit TransculentScrollerSW(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);
};
