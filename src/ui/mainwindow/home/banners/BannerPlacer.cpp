/*
 * Sorts events by their source: the view's own resize or show runs the placing callback, while
 * another watched object's show, hide or resize runs the reserving one.
 */
#include "ui/mainwindow/home/banners/BannerPlacer.h"

#include <QEvent>

BannerPlacer::BannerPlacer(QObject *view, std::function<void()> place, std::function<void()> reserve)
    : m_view(view), m_place(std::move(place)), m_reserve(std::move(reserve))
{
}

bool BannerPlacer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view && (type == QEvent::Resize || type == QEvent::Show))
        m_place();
    else if (watched != m_view &&
             (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Resize))
        m_reserve();
    // False lets the event travel on to its target.
    return false;
}
