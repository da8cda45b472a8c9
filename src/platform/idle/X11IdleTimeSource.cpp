/*
 * Reads the session's idle time from the X server through libX11 and libXss, which are loaded at
 * run time. open hands out an object only after the libraries, the display and the extension have
 * all proved usable, so the other methods rely on that without checking again. Built without
 * VIVIREDAVAR_HAVE_XSS, open returns null.
 */
#include "platform/idle/X11IdleTimeSource.h"

#include "platform/logging/Logger.h"

#ifdef VIVIREDAVAR_HAVE_XSS
#include <QLibrary>

#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef VIVIREDAVAR_HAVE_XSS
// libX11 and libXss, loaded on first use only.
struct XssApi
{
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XScreenSaverQueryExtension) queryExtension = nullptr;
    decltype(&XScreenSaverAllocInfo) allocInfo = nullptr;
    decltype(&XScreenSaverQueryInfo) queryInfo = nullptr;

    bool complete() const
    {
        return openDisplay && closeDisplay && free && queryExtension && allocInfo && queryInfo;
    }
};

const XssApi *xssApi()
{
    // Filled once per process: a failed load is remembered as well, and later calls get null
    // without another try.
    static const XssApi api = [] {
        XssApi loaded;
        // The numbers select the library's major version, as in libX11.so.6.
        static QLibrary x11(QStringLiteral("X11"), 6);
        static QLibrary xss(QStringLiteral("Xss"), 1);
        if (!x11.load() || !xss.load())
            return loaded;
        loaded.openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(x11.resolve("XOpenDisplay"));
        loaded.closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(x11.resolve("XCloseDisplay"));
        loaded.free = reinterpret_cast<decltype(&XFree)>(x11.resolve("XFree"));
        loaded.queryExtension = reinterpret_cast<decltype(&XScreenSaverQueryExtension)>(
            xss.resolve("XScreenSaverQueryExtension"));
        loaded.allocInfo =
            reinterpret_cast<decltype(&XScreenSaverAllocInfo)>(xss.resolve("XScreenSaverAllocInfo"));
        loaded.queryInfo =
            reinterpret_cast<decltype(&XScreenSaverQueryInfo)>(xss.resolve("XScreenSaverQueryInfo"));
        return loaded;
    }();
    return api.complete() ? &api : nullptr;
}
#endif

bool isWaylandSession()
{
    // WAYLAND_DISPLAY counts when merely set, even to an empty value; the session type is compared
    // without regard to case.
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE").compare(QStringLiteral("wayland"), Qt::CaseInsensitive) ==
               0;
}

} // namespace

X11IdleTimeSource::X11IdleTimeSource(void *display) : m_display(display) {}

X11IdleTimeSource::~X11IdleTimeSource()
{
#ifdef VIVIREDAVAR_HAVE_XSS
    // xssApi cannot return null here, because open needed it to get the display.
    if (m_display)
        xssApi()->closeDisplay(static_cast<Display *>(m_display));
#endif
}

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::open()
{
#ifdef VIVIREDAVAR_HAVE_XSS
    if (isWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    const XssApi *x = xssApi();
    if (!x)
        return nullptr;
    Display *display = x->openDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (!x->queryExtension(display, &eventBase, &errorBase)) {
        // No object owns the display yet, so it must be closed by hand.
        x->closeDisplay(display);
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(display));
#else
    // Keeps the helper from being reported as unused in this build.
    Q_UNUSED(isWaylandSession);
    return nullptr;
#endif
}

void X11IdleTimeSource::requestSessionIdleTime(Answer answer)
{
    std::optional<std::chrono::milliseconds> idle;
#ifdef VIVIREDAVAR_HAVE_XSS
    auto *display = static_cast<Display *>(m_display);
    const XssApi *x = xssApi();
    // The library allocates the struct, so it goes back through XFree whether or not the query
    // succeeded. A failed allocation or query leaves idle empty.
    if (XScreenSaverInfo *info = x->allocInfo()) {
        if (x->queryInfo(display, DefaultRootWindow(display), info))
            idle = std::chrono::milliseconds(qint64(info->idle));
        x->free(info);
    }
#endif
    if (idle) {
        // A success re-arms the warning, so each run of failures logs one line.
        m_failureLogged = false;
    } else if (!m_failureLogged) {
        m_failureLogged = true;
        logweave::uiLogger().warning(QStringLiteral("IdleTime: x11 gave no idle time"),
                                     {logweave::Tag::System});
    }
    if (answer)
        answer(idle);
}
