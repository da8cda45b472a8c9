/*
 * Listens to the raw X11 event stream and calls a handler with the window id when a window gains
 * keyboard focus. The filter installs itself on construction and removes itself on destruction.
 */
#include "platform/windowframe/FocusInWatch.h"

#include <QCoreApplication>

#ifdef VIVIREDAVAR_HAVE_XCB
#include "platform/x11/X11.h"
#endif

namespace windowframe {

FocusInWatch::FocusInWatch(std::function<void(WId)> focusIn) : m_focusIn(std::move(focusIn))
{
#ifdef VIVIREDAVAR_HAVE_XCB
    if (QCoreApplication::instance() && x11::connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
#endif
}

FocusInWatch::~FocusInWatch()
{
    // The application object may be gone before this watch, and then there is nothing to remove
    // the filter from.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FocusInWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result)
#ifdef VIVIREDAVAR_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client, so it is masked off: 0x89 and 0x09
    // both count as XCB_FOCUS_IN.
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
        return false;
    const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
    // As Qt reads it: a focus that only follows the pointer is not the window's.
    if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && m_focusIn)
        m_focusIn(WId(focus->event));
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

} // namespace windowframe
