#pragma once

class NSViewControllerBase;

class QWidget;

// True while the main window's content controller presents a controller of class
// "ModalViewController" (subclasses count), or while a modal popover window is shown (the
// quit, sign-out and uninstall prompts live in a window of their own). Hover and click
// feedback of the kit is suppressed while it is true.
bool isModalViewControllerPresented();

// The windows that show modal popovers: each counts as presented while it is visible, so the
// rule holds from its showing to its closing.
class ModalPopoverWindows
{
public:
    ModalPopoverWindows() = delete;

    static void add(QWidget *window);
    // A registered window is visible.
    static bool anyShown();
};

// The main window's content controller, as the main window installs it (nullptr: no main window).
class MainContentController
{
public:
    MainContentController() = delete;

    static void set(NSViewControllerBase *controller);
    static NSViewControllerBase *get();
};
