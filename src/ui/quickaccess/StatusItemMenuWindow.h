#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// The window of the quick-access panel and its submenu: frameless, clear, without shadow, not
// moved by dragging. It keeps the frame its own code gives it (setFrameInternally,
// setFrameOriginInternally) against outside changes by the rule of StatusItemMenuFrameRule.h.
// Esc calls cancelOperation (the window controller closes the panel).
class StatusItemMenuWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StatusItemMenuWindow(QWidget *parent = nullptr);

    std::optional<QRect> intendedFrame() const { return m_intendedFrame; }
    bool isInternalFrameChange() const { return m_isInternalFrameChange; }

    void setFrameInternally(const QRect &frame);
    void setFrameOriginInternally(const QPoint &origin);
    // A change from elsewhere, kept or refused by the rule.
    void setFrame(const QRect &frame);
    void setFrameOrigin(const QPoint &origin);

    // What Esc does; nothing when empty.
    std::function<void()> cancelOperation;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(const QRect &frame);

    std::optional<QRect> m_intendedFrame;
    bool m_isInternalFrameChange = false;
    bool m_applying = false;
};
