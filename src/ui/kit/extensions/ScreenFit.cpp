#include "ui/kit/extensions/ScreenFit.h"

#include "ui/kit/style/KitScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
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

} // namespace screenfit

namespace {

constexpr char kProperty[] = "viviredavarScreenFit";

// Fits the host's window each time the host shows in it and when the window changes screens:
// the content hears of the room first, then the window wants the content's minimum.
class HostFitter : public QObject
{
public:
    HostFitter(QScrollArea *host, QWidget *content, screenfit::RoomFollower follow)
        : QObject(host), m_host(host), m_content(content), m_follow(std::move(follow))
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::Show)
            fitWindow();
        return QObject::eventFilter(watched, event);
    }

private:
    void fitWindow()
    {
        QWidget *window = m_host->window();
        if (window == m_host || !m_content)
            return;
        ScreenFit *fit = ScreenFit::of(window);
        // A fit the window was given elsewhere is left alone.
        if (fit && fit != m_fit)
            return;
        if (!fit)
            m_fit = fit = ScreenFit::install(window, contentMinimum());
        if (window->windowHandle() && m_followedWindow != window->windowHandle()) {
            m_followedWindow = window->windowHandle();
            connect(m_followedWindow, &QWindow::screenChanged, this, [this] {
                if (m_host->isVisible())
                    fitWindow();
            });
        }
        if (m_follow)
            m_follow(fit->availableArea().size());
        fit->setWantedMinimum(contentMinimum());
    }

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
    screenfit::RoomFollower m_follow;
    QPointer<QWindow> m_followedWindow;
    QPointer<ScreenFit> m_fit;
};

} // namespace

namespace screenfit {

QScrollArea *scrollingHost(QWidget *content, const QColor &background, RoomFollower follow)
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
    // The bars have no track: under them the host shows its own background, not its window's.
    host->setAutoFillBackground(true);
    host->viewport()->setPalette(palette);
    host->viewport()->setAutoFillBackground(true);
    host->setWidget(content);
    KitScrollBar::install(host);
    new HostFitter(host, content, std::move(follow));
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

void ScreenFit::setWantedMinimum(const QSize &wantedMinimum)
{
    m_wanted = wantedMinimum;
    apply();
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
