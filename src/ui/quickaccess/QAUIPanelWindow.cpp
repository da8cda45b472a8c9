#include "ui/quickaccess/QAUIPanelWindow.h"

#include "ui/kit/style/NSColor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

QAUIPanelWindow::QAUIPanelWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The window grows and shrinks with its content, keeping its top-left corner.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void QAUIPanelWindow::setContentView(QWidget *content)
{
    if (content == m_content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        layout()->addWidget(m_content);
        m_content->show();
    }
    layout()->activate();
}

void QAUIPanelWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (cancelOperation)
            cancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QAUIPanelWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), NSColor::appBackground());
    painter.setPen(NSColor::fromHex(QStringLiteral("#FFFFFF1F")));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
