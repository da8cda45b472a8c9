#pragma once

#include "ui/kit/views/DisabledView.h"
#include "ui/kit/views/WeakDelegate.h"

class ClickableViewDelegate
{
public:
    virtual ~ClickableViewDelegate() = default;
    virtual void onViewClick() = 0;
};

// An overlay that swallows mouse events like DisabledView and reports each press.
class ClickableView : public DisabledView
{
    Q_OBJECT

public:
    explicit ClickableView(QWidget *parent = nullptr);

    ClickableViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ClickableViewDelegate *delegate) { m_delegate.set(delegate); }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A double click's second press counts as a press too.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    WeakDelegate<ClickableViewDelegate> m_delegate;
};
