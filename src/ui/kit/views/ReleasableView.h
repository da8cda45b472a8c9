#pragma once

#include <QWidget>

// A page controller whose view may be deleted while no window shows it. The controller keeps
// what the page shows beyond the current state (a chosen sub-tab, a change under way), and its
// next view() builds the page again from that and the state models.
class ReleasableView
{
public:
    virtual ~ReleasableView() = default;

    // Deletes the view unless it is shown; the controller stays whole and answers as before the
    // view was built.
    virtual void releaseView() = 0;

protected:
    // The view exists and no window shows it.
    static bool canRelease(const QWidget *view) { return view && !view->isVisible(); }
};
