/*
 * Keeps one content widget in a layout without margins and wakes the view at its first polish
 * event. The constructors make the content; event() then calls awakeFromNib() and registers an
 * observer subclass with the localizer, and paintEvent() applies configureView() again after
 * painting.
 */
#include "ui/kit/views/XibView.h"

#include "platform/localization/UILocalizableObserver.h"
#include "platform/logging/Logger.h"

#include <QEvent>
#include <QVBoxLayout>

XibView::XibView(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("view"));
    setView(content);
}

XibView::XibView(linguaset::Localizer &localizer, QWidget *parent) : XibView(parent)
{
    m_localizer = &localizer;
}

XibView::~XibView() = default;

QWidget *XibView::view() const
{
    return m_view.data();
}

void XibView::setView(QWidget *view)
{
    if (m_view == view)
        return;
    if (m_view) {
        m_layout->removeWidget(m_view);
        // Deletion waits for the event loop, so the old content may itself be the caller; it is
        // hidden now because it lives on until then.
        m_view->deleteLater();
        m_view->hide();
    }
    m_view = view;
    if (view) {
        view->setParent(this);
        m_layout->addWidget(view);
        // The layout would place the content only at its next activation; this gives it its size
        // at once.
        view->setGeometry(rect());
        view->show();
    }
}

void XibView::configureView() {}

QString XibView::interfaceName() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    // For "ns::Foo" the separator is at 2, so mid(4) gives "Foo".
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

void XibView::awakeFromNib()
{
    configureView();
}

bool XibView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Polish && !m_awake) {
        // Set before the hook runs, so a polish event raised inside awakeFromNib() cannot awake
        // the view a second time.
        m_awake = true;
        awakeFromNib();
        if (auto *observer = dynamic_cast<linguaset::UILocalizableObserver *>(this)) {
            if (m_localizer)
                observer->startObserveLocalization(*m_localizer);
            else
                logweave::uiLogger().warning(
                    interfaceName() + QStringLiteral(": made without a localizer, follows no language"));
        }
    }
    return handled;
}

void XibView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    configureView();
}
