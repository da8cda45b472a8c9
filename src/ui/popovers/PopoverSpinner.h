#pragma once

#include <QTimer>
#include <QWidget>

// The small busy indicator laid over a confirm button.
class PopoverSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverSpinner(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};
