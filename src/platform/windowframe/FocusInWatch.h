#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGui/qwindowdefs.h>

#include <functional>

namespace windowframe {

// Tells when the window system gives the keyboard focus to a window of this application, from the
// window system's own events. Qt reports an activation only when its choice of window changes, and
// still holds a window that was hidden as active until a moment after it went: a window shown
// again within that moment and focused meanwhile is reported by nothing else. Main thread. Reads
// X11's events; elsewhere it reports nothing (available() is false).
class FocusInWatch final : public QAbstractNativeEventFilter
{
public:
    explicit FocusInWatch(std::function<void(WId)> focusIn);
    ~FocusInWatch() override;
    FocusInWatch(const FocusInWatch &) = delete;
    FocusInWatch &operator=(const FocusInWatch &) = delete;

    // Whether the window system's focus events are read here.
    bool available() const { return m_installed; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::function<void(WId)> m_focusIn;
    bool m_installed = false;
};

} // namespace windowframe
