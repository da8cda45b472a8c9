#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QScrollArea;

// A window of the quick-access panel or its submenu: frameless, opaque (the panel's colour with
// a thin border), a tool window without a taskbar entry. Its size follows its content, up to a
// maximum height under which the content scrolls. Esc calls cancelOperation.
class QAUIPanelWindow : public QWidget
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

    // What Esc does; nothing when empty.
    std::function<void()> cancelOperation;
    // Called after the window took a new size (its content grew or shrank).
    std::function<void()> resized;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_maximumHeight = 0;
};
