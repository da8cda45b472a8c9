#include "ui/kit/extensions/ScreenFit.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace screenfit {

QSize bounded(const QSize &wanted, const QSize &available)
{
    return {std::max(0, std::min(wanted.width(), available.width())),
            std::max(0, std::min(wanted.height(), available.height()))};
}

QRect fitted(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = bounded(frame.size(), area.size());
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - size.height()));
    return {QPoint(x, y), size};
}

void styleScrollBars(QAbstractScrollArea *area)
{
    if (!area)
        return;
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 3px; min-height: "
        "24px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 102); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

} // namespace screenfit

namespace {

constexpr char kProperty[] = "viviredavarScreenFit";

// Installs the window's fit when the host first shows in a window of its own.
class HostFitter : public QObject
{
public:
    HostFitter(QScrollArea *host, QWidget *content) : QObject(host), m_host(host), m_content(content)
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::Show) {
            QWidget *window = m_host->window();
            if (window != m_host && !ScreenFit::of(window) && m_content)
                ScreenFit::install(window, contentMinimum());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // What a layout would give the content at least: its own minimum where set, else its hint.
    QSize contentMinimum() const
    {
        QSize size = m_content->minimumSizeHint().expandedTo(QSize(0, 0));
        if (m_content->minimumWidth() > 0)
            size.setWidth(m_content->minimumWidth());
        if (m_content->minimumHeight() > 0)
            size.setHeight(m_content->minimumHeight());
        return size;
    }

    QScrollArea *m_host;
    QPointer<QWidget> m_content;
};

} // namespace

namespace screenfit {

QScrollArea *scrollingHost(QWidget *content, const QColor &background)
{
    auto *host = new QScrollArea;
    host->setObjectName(QStringLiteral("screenFitHost"));
    host->setFrameShape(QFrame::NoFrame);
    host->setWidgetResizable(true);
    // No Tab stop of its own; focus moving inside scrolls the control into view.
    host->setFocusPolicy(Qt::NoFocus);
    host->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    host->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, background);
    host->setPalette(palette);
    host->viewport()->setPalette(palette);
    host->viewport()->setAutoFillBackground(true);
    host->setWidget(content);
    styleScrollBars(host);
    host->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { background: transparent; height: 8px; margin: 1px 2px; }"
        "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 64); border-radius: 3px; min-width: "
        "24px; }"
        "QScrollBar::handle:horizontal:hover { background: rgba(255, 255, 255, 102); }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    new HostFitter(host, content);
    return host;
}

} // namespace screenfit

ScreenFit::ScreenFit(QWidget *window, const QSize &wantedMinimum)
    : QObject(window), m_window(window), m_wanted(wantedMinimum)
{
    window->installEventFilter(this);
}

ScreenFit *ScreenFit::install(QWidget *window, const QSize &wantedMinimum)
{
    if (!window)
        return nullptr;
    delete of(window);
    auto *fit = new ScreenFit(window, wantedMinimum);
    window->setProperty(kProperty, QVariant::fromValue<QObject *>(fit));
    fit->apply();
    return fit;
}

ScreenFit *ScreenFit::of(const QWidget *window)
{
    return window ? qobject_cast<ScreenFit *>(window->property(kProperty).value<QObject *>()) : nullptr;
}

QRect ScreenFit::availableArea() const
{
    if (!m_window)
        return {};
    const QScreen *screen = m_window->screen();
    if (!screen)
        return {};
    QRect area = screen->availableGeometry();
    // The frame (title bar, borders) takes room too; known once the window was shown.
    const QRect frame = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    area.adjust(inner.left() - frame.left(), inner.top() - frame.top(), inner.right() - frame.right(),
                inner.bottom() - frame.bottom());
    return area;
}

void ScreenFit::apply()
{
    if (!m_window)
        return;
    followScreen();
    const QRect area = availableArea();
    if (area.isEmpty()) {
        m_window->setMinimumSize(m_wanted);
        return;
    }
    m_window->setMinimumSize(screenfit::bounded(m_wanted, area.size()));
    const QRect now = m_window->geometry();
    // A hidden window is placed when it shows; only its size counts before.
    const QRect fit =
        screenfit::fitted(m_window->isVisible() ? now : QRect(area.topLeft(), now.size()), area);
    if (fit.size() != now.size())
        m_window->resize(fit.size());
    if (m_window->isVisible() && fit.topLeft() != now.topLeft())
        m_window->move(fit.topLeft() - (now.topLeft() - m_window->pos()));
}

void ScreenFit::followScreen()
{
    if (m_followsWindowHandle || !m_window || !m_window->windowHandle())
        return;
    m_followsWindowHandle = true;
    connect(m_window->windowHandle(), &QWindow::screenChanged, this, [this] { apply(); });
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal))
        apply();
    return QObject::eventFilter(watched, event);
}
