/*
 * Declares a section that reports itself empty with a content height of 0, so it asks for no room
 * of its own.
 */
#pragma once

#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/sections/QAUIQuickAccessViewDelegate.h"

// Stand-in until the section is built: shows what will be there.
class QAUIQuickAccessView : public QAUIStackMemberView, public QAUIStackMemberDelegate
{
    Q_OBJECT

public:
    explicit QAUIQuickAccessView(QAUISectionContext &context, QWidget *parent = nullptr);

    int contentHeight() const override { return 0; }
    QAUIQuickAccessViewDelegate *delegate() const { return m_delegate; }
    // The pointer is stored as is and not deleted here, so the delegate must outlive its use or be
    // reset to null.
    void setDelegate(QAUIQuickAccessViewDelegate *delegate) { m_delegate = delegate; }
    void reloadLastUsedLocations() {}
    bool isEmpty() const { return true; }

private:
    QAUIQuickAccessViewDelegate *m_delegate = nullptr;
};
