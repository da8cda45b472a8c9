/*
 * Passes each size change of a host on to one child by watching the host's resize events. The
 * filter is a QObject child of that child widget, so it is deleted along with it, and remove()
 * finds it by type and object name.
 */
#include "ui/kit/animators/AutoresizingFilter.h"

#include <QResizeEvent>
#include <QWidget>

AutoresizingFilter::AutoresizingFilter(QWidget *child, QWidget *host)
    : QObject(child), m_child(child), m_host(host)
{
    setObjectName(QStringLiteral("autoresizingFilter"));
    host->installEventFilter(this);
}

void AutoresizingFilter::install(QWidget *child, QWidget *host)
{
    // Two filters on one child would apply every change twice.
    remove(child);
    new AutoresizingFilter(child, host);
}

void AutoresizingFilter::remove(QWidget *child)
{
    for (AutoresizingFilter *filter : child->findChildren<AutoresizingFilter *>(
             QStringLiteral("autoresizingFilter"), Qt::FindDirectChildrenOnly)) {
        if (filter->m_host)
            filter->m_host->removeEventFilter(filter);
        delete filter;
    }
}

bool AutoresizingFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_host && m_child &&
        m_child->parentWidget() == m_host) {
        auto *resize = static_cast<QResizeEvent *>(event);
        // Without a valid old size there is no difference to apply. A host going from 400 x 300 to
        // 500 x 280 adds 100 to the child's width and takes 20 from its height.
        if (resize->oldSize().isValid()) {
            const QSize delta = resize->size() - resize->oldSize();
            m_child->resize(m_child->size() + delta);
        }
    }
    return QObject::eventFilter(watched, event);
}
