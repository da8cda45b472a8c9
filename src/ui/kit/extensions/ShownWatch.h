#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Tells when a widget becomes shown on screen and when it stops (its own hiding, its window's
// closing or minimising). Owned by the widget.
class ShownWatch : public QObject
{
public:
    ShownWatch(QWidget *widget, std::function<void(bool shown)> onChange);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    std::function<void(bool)> m_onChange;
    bool m_shown = false;
};
