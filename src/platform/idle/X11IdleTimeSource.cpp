#include "platform/idle/X11IdleTimeSource.h"

#include "platform/logging/Logger.h"

#ifdef VIVIREDAVAR_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace {

bool isWaylandSession()
{
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
}

} // namespace

X11IdleTimeSource::X11IdleTimeSource(void *display) : m_display(display) {}

X11IdleTimeSource::~X11IdleTimeSource()
{
#ifdef VIVIREDAVAR_HAVE_XSS
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
#endif
}

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::open()
{
#ifdef VIVIREDAVAR_HAVE_XSS
    if (isWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(display));
#else
    Q_UNUSED(isWaylandSession);
    return nullptr;
#endif
}

void X11IdleTimeSource::requestSessionIdleTime(Answer answer)
{
    std::optional<std::chrono::milliseconds> idle;
#ifdef VIVIREDAVAR_HAVE_XSS
    auto *display = static_cast<Display *>(m_display);
    if (XScreenSaverInfo *info = XScreenSaverAllocInfo()) {
        if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
            idle = std::chrono::milliseconds(qint64(info->idle));
        XFree(info);
    }
#endif
    if (idle) {
        m_failureLogged = false;
    } else if (!m_failureLogged) {
        m_failureLogged = true;
        logweave::uiLogger().warning(QStringLiteral("IdleTime: x11 gave no idle time"), {logweave::Tag::System});
    }
    if (answer)
        answer(idle);
}
