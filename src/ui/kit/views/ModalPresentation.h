#pragma once

class NSViewControllerBase;

// True while the main window's content controller presents a controller of class
// "ModalViewController" (subclasses count). Hover and click feedback of the kit is
// suppressed while it is true.
bool isModalViewControllerPresented();

// The main window's content controller, as the main window installs it (nullptr: no main window).
class MainContentController
{
public:
    MainContentController() = delete;

    static void set(NSViewControllerBase *controller);
    static NSViewControllerBase *get();
};
