#include "ui/kit/extensions/ScreenFit.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScreen>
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
} // namespace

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
