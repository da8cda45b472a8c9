#include "ui/quickaccess/QAUIPanelWindow.h"

#include "ui/kit/style/KitScrollBar.h"
#include "ui/kit/style/NSColor.h"

#include <QEvent>
#include <QLayoutItem>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr int kBorder = 1;

// The size a layout would give the content: its hints within its own minimum and maximum, and
// the height its wrapped texts need at that width.
QSize contentSize(QWidget *content)
{
    const QWidgetItem item(content);
    QSize size = item.sizeHint();
    if (item.hasHeightForWidth())
        size.setHeight(std::max(size.height(), item.heightForWidth(size.width())));
    return size;
}

// Asks for its content's size, no taller than its limit; a change of the content's size reaches
// the window's layout at once.
class PanelScrollArea : public QScrollArea
{
public:
    explicit PanelScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("panelScrollArea"));
        setFrameShape(QFrame::NoFrame);
        // The content keeps its own size (fitContent) and scrolls; it is never squeezed.
        setWidgetResizable(false);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        viewport()->installEventFilter(this);
        KitScrollBar::install(this);
    }

    void setMaximumContentHeight(int height)
    {
        m_maximumHeight = height;
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        if (!widget())
            return {0, 0};
        QSize hint = contentSize(widget());
        if (m_maximumHeight > 0 && hint.height() > m_maximumHeight) {
            hint.setHeight(m_maximumHeight);
            hint.rwidth() += verticalScrollBar()->sizeHint().width();
        }
        return hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The content at the size it asks for.
    void fitContent()
    {
        if (const std::optional<QSize> size = fittedSize())
            widget()->resize(*size);
    }
    // The content is not at the size it asks for.
    bool needsFit() const { return fittedSize().has_value(); }

protected:
    // The content's layout changed (its own request, or the one it hands its parent, the
    // viewport): the window asks for the new size, shown or not.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && (watched == widget() || watched == viewport())) {
            updateGeometry();
            // Once the content's layout has taken the change.
            QMetaObject::invokeMethod(
                this, [this] { fitContent(); }, Qt::QueuedConnection);
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // The size the shown content asks for, where it is not at it already.
    std::optional<QSize> fittedSize() const
    {
        QWidget *content = widget();
        if (!content || content->isHidden())
            return std::nullopt;
        const QSize size = contentSize(content);
        return content->size() != size ? std::optional<QSize>(size) : std::nullopt;
    }

    int m_maximumHeight = 0;
};

} // namespace

QAUIPanelWindow::QAUIPanelWindow(QWidget *parent) : StatusItemMenuWindow(parent)
{
    // The panel paints its own opaque background (no blur on this desktop).
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    // The window's size is set by layOut(), as its own frame, never by the layout.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_scroll = new PanelScrollArea(this);
    layout->addWidget(m_scroll);
}

void QAUIPanelWindow::setContentView(QWidget *content)
{
    if (content == m_content)
        return;
    if (m_content) {
        m_scroll->takeWidget();
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (m_content) {
        // The scroll area fills its widget's background; the panel paints its own.
        const bool fills = m_content->autoFillBackground();
        m_scroll->setWidget(m_content);
        m_content->setAutoFillBackground(fills);
        m_content->show();
    }
    layOut();
}

void QAUIPanelWindow::setMaximumPanelHeight(int height)
{
    if (height == m_maximumHeight)
        return;
    m_maximumHeight = height;
    static_cast<PanelScrollArea *>(m_scroll)->setMaximumContentHeight(height > 0 ? height - 2 * kBorder : 0);
    layOut();
}

QSize QAUIPanelWindow::fittingSize() const
{
    const QMargins margins = layout()->contentsMargins();
    return m_scroll->sizeHint().grownBy(margins);
}

void QAUIPanelWindow::layOut()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    // The content first (a hidden window's layouts are not activated on their own), then the frame.
    if (m_content && m_content->layout())
        m_content->layout()->activate();
    auto *scroll = static_cast<PanelScrollArea *>(m_scroll);
    scroll->fitContent();
    m_scroll->updateGeometry();
    const QSize size = fittingSize();
    m_laidOutSize = size;
    const QRect frame = placeForSize ? placeForSize(size) : QRect(geometry().topLeft(), size);
    if (frame != geometry() || !intendedFrame())
        setFrameInternally(frame);
    layout()->activate();
    m_layingOut = false;
}

bool QAUIPanelWindow::event(QEvent *event)
{
    const bool handled = StatusItemMenuWindow::event(event);
    // The content's size changed (the scroll area asked for a new one). The request that a layout
    // pass of the window itself posts finds the same size and is not answered with another pass.
    if (event->type() == QEvent::LayoutRequest &&
        (fittingSize() != m_laidOutSize || static_cast<PanelScrollArea *>(m_scroll)->needsFit()))
        layOut();
    return handled;
}

void QAUIPanelWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), NSColor::appBackground());
    painter.setPen(NSColor::fromHex(QStringLiteral("#FFFFFF1F")));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
