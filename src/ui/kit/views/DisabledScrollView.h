#pragma once

#include <QScrollArea>

// A scroll area whose wheel scrolling can be switched off; while off, wheel events go to
// the widget around it (an enclosing scroll area scrolls instead).
class DisabledScrollView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isScrollEnabled WRITE setScrollEnabled)

public:
    explicit DisabledScrollView(QWidget *parent = nullptr);

    // Named apart from QWidget::isEnabled(), which keeps its meaning.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

protected:
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_scrollEnabled = true;
};
