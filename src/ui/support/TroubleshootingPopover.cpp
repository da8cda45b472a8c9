/*
 * Keeps one dialog with one panel, built on the first present and then reused, shown, hidden or
 * moved to another window. Presses in the panel go to the flow as labels, and the flow answers
 * with a state change, which reconfigures the panel, or with a dismiss request, which closes the
 * dialog. The user's attempts to close it are turned into a cancel for the flow, so only
 * hideDialog() really closes it. The raw dialog and panel pointers may be used only while the
 * guarded pointer m_dialogWidget is set.
 */
#include "ui/support/TroubleshootingPopover.h"

#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/views/ModalPresentation.h"
#include "ui/support/PopoverTroubleshootingView.h"
#include "ui/support/TroubleshootingFlow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::FramelessWindowHint;

} // namespace

// A close from the desktop or Esc is the cancel button without a label.
class TroubleshootingPopover::Dialog : public QWidget
{
public:
    explicit Dialog(QWidget *parent) : QWidget(parent, kDialogFlags) {}

    std::function<void()> onCancel;
    std::function<void()> onReturn;
    std::function<void()> onBackgroundClick;
    // True only during the close() in hideDialog(); it lets closeEvent tell the owner's close from
    // one by the desktop.
    bool closingFromOwner = false;

protected:
    // A click that no control took (the panel's title or background) dismisses the popover.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onBackgroundClick) {
            // Queued so that the dialog is not hidden while it is still handling the press; Qt
            // drops the call if the dialog is destroyed first.
            QMetaObject::invokeMethod(this, onBackgroundClick, Qt::QueuedConnection);
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!closingFromOwner && onCancel) {
            // Ignoring the event keeps the dialog open; it goes away only when the flow answers
            // the cancel with a dismiss request.
            event->ignore();
            QMetaObject::invokeMethod(this, onCancel, Qt::QueuedConnection);
            return;
        }
        QWidget::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && onCancel) {
            onCancel();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onReturn) {
            onReturn();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

TroubleshootingPopover::TroubleshootingPopover(TroubleshootingFlow &flow, linguaset::Localizer &localizer,
                                               QString supportContact, QObject *parent)
    : QObject(parent), m_flow(flow), m_localizer(localizer), m_supportContact(std::move(supportContact))
{
    connect(&m_flow, &TroubleshootingFlow::stateChanged, this, &TroubleshootingPopover::configurePanel);
    connect(&m_flow, &TroubleshootingFlow::dismissRequested, this, &TroubleshootingPopover::hideDialog);
}

TroubleshootingPopover::~TroubleshootingPopover()
{
    // The window is the dialog's parent and may have deleted it already; the pointer is then null
    // and the delete does nothing.
    delete m_dialogWidget.data();
}

QWidget *TroubleshootingPopover::dialog() const
{
    return m_dialogWidget.data();
}

void TroubleshootingPopover::ensureDialog(QWidget *window)
{
    // Null on the first call and also after a window was destroyed together with its child dialog.
    // In both cases a new dialog and panel replace the raw pointers.
    if (!m_dialogWidget) {
        m_dialog = new Dialog(window);
        m_dialogWidget = m_dialog;
        m_dialog->setObjectName(QStringLiteral("troubleshootingPopover"));
        m_dialog->setAttribute(Qt::WA_TranslucentBackground);
        m_dialog->setWindowModality(Qt::WindowModal);
        // While it shows, hover views under it stay unlit.
        ModalPopoverWindows::add(m_dialog);
        auto *layout = new QVBoxLayout(m_dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        // Ties the dialog's size to the panel's size hint, so the user cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        m_panel = new PopoverTroubleshootingView(m_localizer, m_supportContact, m_dialog);
        layout->addWidget(m_panel);
        connect(m_panel, &PopoverTroubleshootingView::confirmTapped, &m_flow,
                [this](const QString &label) { m_flow.confirmed(label); });
        connect(m_panel, &PopoverTroubleshootingView::cancelTapped, &m_flow,
                [this](const QString &label) { m_flow.cancelled(label); });
        m_dialog->onCancel = [this] { m_flow.cancelled(std::nullopt); };
        // Only hidden: a run goes on and its result brings the popover back.
        m_dialog->onBackgroundClick = [this] { hide(); };
        m_dialog->onReturn = [this] {
            if (m_panel->confirmButton()->isVisible())
                m_panel->confirmButton()->click();
            else if (m_panel->cancelButton()->isVisible())
                m_panel->cancelButton()->click();
        };
    } else if (m_dialogWidget->parentWidget() != window) {
        // The flags must be passed again: setParent() without them would turn the dialog into a
        // plain child widget inside the window.
        m_dialog->setParent(window, kDialogFlags);
        m_dialog->setWindowModality(Qt::WindowModal);
    }
}

bool TroubleshootingPopover::present(QWidget *window)
{
    if (!window || isPresented())
        return false;
    ensureDialog(window);
    // The panel is filled before the size is taken, because the centring needs the final size. A
    // 300 by 200 dialog over a window centred at (500, 400) goes to (350, 300).
    configurePanel();
    m_dialog->adjustSize();
    const QRect frame = window->geometry();
    m_dialog->move(frame.center() - QPoint(m_dialog->width() / 2, m_dialog->height() / 2));
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    return true;
}

void TroubleshootingPopover::configurePanel()
{
    // The flow can change state before the first present or after the window took the dialog with
    // it.
    if (!m_dialogWidget)
        return;
    // Without a popover state the panel keeps its last content.
    if (const auto state = m_flow.popoverState())
        m_panel->configure(*state, m_flow.isLocalLogsCollectionEnabled());
    if (m_dialogWidget)
        m_dialog->adjustSize();
}

bool TroubleshootingPopover::isPresented() const
{
    return m_dialogWidget && m_dialog->isVisible();
}

QWidget *TroubleshootingPopover::presentingWindow() const
{
    return isPresented() ? m_dialog->parentWidget() : nullptr;
}

void TroubleshootingPopover::bringToFront()
{
    if (!isPresented())
        return;
    m_dialog->raise();
    m_dialog->activateWindow();
}

void TroubleshootingPopover::hide()
{
    if (isPresented())
        hideDialog();
}

void TroubleshootingPopover::hideDialog()
{
    if (!m_dialogWidget)
        return;
    m_dialog->closingFromOwner = true;
    m_dialog->close();
    m_dialog->closingFromOwner = false;
}
