#include "app/MemoryReleaser.h"

#include "shared/Scheduler.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QWidget>

#ifdef __GLIBC__
#include <malloc.h>
#endif

MemoryReleaser::MemoryReleaser() : MemoryReleaser(Environment{}) {}

MemoryReleaser::MemoryReleaser(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    if (!m_env.scheduler)
        m_env.scheduler = &Scheduler::main();
    if (!m_env.releaseBackingStores) {
        m_env.releaseBackingStores = [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                QBackingStore *store = window->isVisible() ? nullptr : window->backingStore();
                if (store && !store->size().isEmpty())
                    store->resize(QSize(0, 0));
            }
        };
    }
    if (!m_env.trim) {
#ifdef __GLIBC__
        m_env.trim = [] { ::malloc_trim(0); };
#else
        m_env.trim = [] {};
#endif
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MemoryReleaser::~MemoryReleaser()
{
    if (m_pending)
        m_pending->invalidate();
}

void MemoryReleaser::configureAllocator()
{
#ifdef __GLIBC__
    // Either setting ends the allocator's own raising of both thresholds after a large block is
    // freed (up to 32 MB kept on the heap). 128 kB is the allocator's starting value.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // A heap per thread (the link's, the pools', the animation renderer's) each keeps its own
    // free pages; two serve the tray's threads without waiting on each other much.
    ::mallopt(M_ARENA_MAX, 2);
#endif
}

bool MemoryReleaser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip)
            windowHidden();
    }
    return QObject::eventFilter(watched, event);
}

void MemoryReleaser::windowHidden()
{
    // Once, after the last of several windows closing together.
    if (m_pending)
        m_pending->invalidate();
    m_pending = m_env.scheduler->scheduleAfter(
        m_env.delay,
        [this] {
            m_pending.reset();
            m_env.releaseBackingStores();
            m_env.trim();
        },
        this);
}
