#include "ui/kit/views/LazyHostController.h"

#include <QEvent>

LazyHostController::LazyHostController(const QString &hostName, QObject *parent, Load load)
    : QObject(parent), m_host(new QWidget), m_load(load)
{
    m_host->setObjectName(hostName);
    m_host->installEventFilter(this);
}

LazyHostController::~LazyHostController()
{
    if (m_host)
        m_host->removeEventFilter(this);
    deleteUnownedHost();
}

void LazyHostController::deleteUnownedHost()
{
    // Never placed in a window: nobody else owns it.
    if (m_host && !m_host->parent())
        delete m_host.data();
}

bool LazyHostController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::PolishRequest:
            // Showing polishes the host itself.
            if (m_load == Load::whenShown && !isViewLoaded())
                return true;
            break;
        case QEvent::Polish:
            // A window's polish reaches its children too; one never shown or hidden has not been
            // asked to show yet.
            if (!isViewLoaded() && (m_load == Load::whenPolished ||
                                    m_host->window()->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                viewDidLoad();
            break;
        case QEvent::Show:
            // Polished with its window before it was asked to show.
            if (!isViewLoaded())
                viewDidLoad();
            viewWillAppear();
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                viewDidDisappear();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LazyHostController::paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
