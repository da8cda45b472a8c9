#pragma once

#include "ui/kit/views/XibView.h"

#include <QPointer>

class QAUIStackMemberView;

// Receives a section's new height (points) in the quick-access window's stacks.
class QAUIStackDelegate
{
public:
    virtual ~QAUIStackDelegate() = default;
    virtual void heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated) = 0;
};

// What every section of the quick-access window answers: the height it needs.
class QAUIStackMemberDelegate
{
public:
    virtual ~QAUIStackMemberDelegate() = default;
    virtual int contentHeight() const = 0;
};

// A section of the quick-access window's stacks. The stack that holds it drives its height
// (fixed height, the stand-in for the height constraint) and hears its reports through
// sizeChangeDelegate.
class QAUIStackMemberView : public XibView
{
    Q_OBJECT

public:
    using XibView::XibView;

    QAUIStackDelegate *sizeChangeDelegate() const { return m_sizeChangeDelegate; }
    void setSizeChangeDelegate(QAUIStackDelegate *delegate) { m_sizeChangeDelegate = delegate; }

    // The height the stack gave the section; -1 while it has none ("not connected").
    int heightConstraint() const { return m_heightConstraint; }
    bool hasHeightConstraint() const { return m_heightConstraint >= 0; }
    void setHeightConstraint(int height)
    {
        m_heightConstraint = height;
        setFixedHeight(height);
    }

protected:
    // Tells the delegate, when there is one.
    void reportHeight(int newHeight, bool animated)
    {
        if (m_sizeChangeDelegate)
            m_sizeChangeDelegate->heightWasChanged(this, newHeight, animated);
    }

private:
    QAUIStackDelegate *m_sizeChangeDelegate = nullptr;
    int m_heightConstraint = -1;
};
