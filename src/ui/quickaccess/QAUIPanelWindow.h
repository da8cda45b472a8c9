#pragma once

#include "ui/quickaccess/StatusItemMenuWindow.h"

#include <functional>

class QScrollArea;

// The window of the quick-access panel or its submenu: a StatusItemMenuWindow that paints the
// panel's opaque colour with a thin border and has no taskbar entry. Its size follows its
// content, up to a maximum height under which the content scrolls; every new size is placed by
// its controller (placeForSize) and applied as the window's own frame, so the window never takes
// a position from a frame the window manager has not set yet.
class QAUIPanelWindow : public StatusItemMenuWindow
{
    Q_OBJECT

public:
    explicit QAUIPanelWindow(QWidget *parent = nullptr);

    // Replaces the content; the window takes the content's size.
    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // The tallest the window may be (its screen's available height); 0 for no limit.
    void setMaximumPanelHeight(int height);
    int maximumPanelHeight() const { return m_maximumHeight; }

    // The size the content asks for now, within the maximum height.
    QSize fittingSize() const;
    // Lays the content out now and takes its size at the frame placeForSize gives (the same
    // top-left corner without one). Runs on every change of the content's size, shown or not, and
    // never in answer to its own pass.
    void layOut();

    // Where the window goes at a size; empty keeps the top-left corner.
    std::function<QRect(const QSize &)> placeForSize;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_maximumHeight = 0;
    // The size the last layout pass gave the window.
    QSize m_laidOutSize;
    bool m_layingOut = false;
};
