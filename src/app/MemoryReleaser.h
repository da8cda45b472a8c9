#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class Scheduler;
class ScheduledTimer;

// Gives memory back to the system a moment after a window closed (once for several closing
// together): each hidden window's backing store (a shared image of the window's size, painted again
// at its next show) and the heap's free pages (a closed window frees its widgets, images and
// caches, but the allocator keeps the pages for reuse). Watches the hiding of top-level widgets
// through an event filter on the application; menus and tooltips, which come and go, do not count.
// Main thread.
class MemoryReleaser : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        Scheduler *scheduler = nullptr; // the main scheduler when null
        // Returns free heap pages to the system; none: malloc_trim where the C library has it.
        std::function<void()> trim;
        // Empties the backing stores of hidden top-level widgets; none: QApplication's.
        std::function<void()> releaseBackingStores;
        std::chrono::milliseconds delay{1000};
    };

    MemoryReleaser();
    explicit MemoryReleaser(Environment environment, QObject *parent = nullptr);
    ~MemoryReleaser() override;

    // Sets the allocator up for a long-running process with windows that come and go: a fixed
    // threshold for separately mapped blocks (large images go back to the system when freed,
    // and one large read does not raise it for good), and few heaps for the many threads.
    static void configureAllocator();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowHidden();

    Environment m_env;
    std::shared_ptr<ScheduledTimer> m_pending;
};
