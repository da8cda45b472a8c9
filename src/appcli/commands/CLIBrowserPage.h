#pragma once

#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The page the daemon asks a command-line run to open (the browser sign-in). Where a display
// exists the desktop's opener (xdg-open) gets the address as one argument and its exit status
// counts; without one the address goes to the user, who opens it on another machine.
class CLIBrowserPage
{
public:
    CLIBrowserPage() = delete;

    enum class Result {
        opened,    // the opener took the address
        failed,    // the opener could not be started or said it failed
        noDisplay, // nothing could be opened here: the user opens the address
    };
    struct Outcome
    {
        QUrl url;
        Result result = Result::failed;
    };

    // The GUI-services opener of a command-line run. `done` gets no value when the page was
    // opened, else why not; it may run on another thread.
    static void open(const QUrl &url, std::function<void(std::optional<QString>)> done);

    // Waits until the daemon asked for a page and its opening ended; none within the limit.
    static std::optional<Outcome> waitForPage(std::chrono::milliseconds limit);

    // A graphical session can show a browser: DISPLAY or WAYLAND_DISPLAY is set.
    static bool hasDisplay();
    // Runs xdg-open on the address (no shell) and waits for its status up to `wait`; an opener
    // still running then has started a browser and counts as success.
    static bool runDesktopOpener(const QUrl &url, std::chrono::milliseconds wait);
};
