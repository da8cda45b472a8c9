#pragma once

#include "ui/kit/views/NSImageViewLayerBacked.h"
#include "ui/kit/views/WeakDelegate.h"

class NSImageViewClickable
{
public:
    virtual ~NSImageViewClickable() = default;
    virtual void onImageClick() = 0;
};

// An image that shows the pointing hand while highlighted (the pointer is over it and no modal
// popover is open) and reports a click on the press.
class NSImageViewLayerBackedClickable : public NSImageViewLayerBacked
{
    Q_OBJECT

public:
    explicit NSImageViewLayerBackedClickable(QWidget *parent = nullptr);

    bool highlight() const { return m_highlight; }
    virtual void setHighlight(bool highlight);

    NSImageViewClickable *delegate() const { return m_delegate.get(); }
    void setDelegate(NSImageViewClickable *delegate) { m_delegate.set(delegate); }

Q_SIGNALS:
    void clicked();

protected:
    virtual void highlightDidChange();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_highlight = false;
    WeakDelegate<NSImageViewClickable> m_delegate;
};
