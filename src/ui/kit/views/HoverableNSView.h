#pragma once

#include "ui/kit/views/WeakDelegate.h"

#include <QWidget>

class HoverableNSViewDelegate
{
public:
    virtual ~HoverableNSViewDelegate() = default;
    virtual void onHighlightChanged(bool highlight) = 0;
};

// A view that lights up while the pointer is over it (not while a modal popover is
// open) and tells its delegate about every change.
class HoverableNSView : public QWidget
{
    Q_OBJECT

public:
    explicit HoverableNSView(QWidget *parent = nullptr);

    bool highlight() const { return m_highlight; }
    // Stores, repaints, tells the delegate when the value changed, then highlightDidChange().
    virtual void setHighlight(bool highlight);

    HoverableNSViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(HoverableNSViewDelegate *delegate) { m_delegate.set(delegate); }

Q_SIGNALS:
    void highlightChanged(bool highlight);

protected:
    // Pointing hand while highlighted, arrow otherwise.
    virtual void highlightDidChange();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_highlight = false;
    WeakDelegate<HoverableNSViewDelegate> m_delegate;
};
