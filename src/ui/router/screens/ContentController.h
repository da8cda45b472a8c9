#pragma once

#include <QString>

class QWidget;

namespace appnav {

// Root of the screen controllers the router holds; the router tells them apart by type.
class ContentController
{
public:
    virtual ~ContentController() = default;
    // Short text for diagnostic log lines.
    virtual QString description() const = 0;
    // What the window shows; none for a stand-in without a view.
    virtual QWidget *view() const { return nullptr; }
    // Embedded as a tab page: about to be shown, shown, about to be taken out.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
};

// Screens with a support tab.
class SupportTabSelectableProtocol
{
public:
    virtual ~SupportTabSelectableProtocol() = default;
    virtual void selectSupportTab() = 0;
};

} // namespace appnav
