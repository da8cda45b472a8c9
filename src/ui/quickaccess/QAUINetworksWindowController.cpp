/*
 * Keeps the submenu's window, its content view and the group row it belongs to in step. Data
 * source and delegate are passed straight through to the content view, which is their only store
 * here. update() chooses the group and has the content reload and resize, while select() moves the
 * selected look between group rows. The window is a child of the panel window and may be destroyed
 * with it, so it is held in a QPointer and checked before use.
 */
#include "ui/quickaccess/QAUINetworksWindowController.h"

#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

QAUINetworksWindowController::QAUINetworksWindowController(const ViewContext &context, QWidget *parentWindow)
    : m_localizer(context.localizer), m_window(new QAUIPanelWindow(parentWindow)),
      m_content(new QAUINetworksSubViewController(context))
{
    m_window->setObjectName(QStringLiteral("QAUINetworksWindow"));
    m_window->setContentView(m_content);
    // The callback captures this controller; the destructor deletes the window that holds it, so
    // it does not outlive the controller.
    m_window->cancelOperation = [this] { close(); };
    updateLocale();
    startObserveLocalization(m_localizer);
}

void QAUINetworksWindowController::updateLocale()
{
    const QString title = m_localizer.text(LocalizationKey::networksWindowTitle);
    if (m_window)
        m_window->setWindowTitle(title);
    m_content->networksTableView()->setAccessibleName(title);
}

QAUINetworksWindowController::~QAUINetworksWindowController()
{
    // If the parent window has already deleted the window, the pointer is null here and the delete
    // does nothing.
    delete m_window.data();
}

MenuControllerDataSource *QAUINetworksWindowController::dataSource() const
{
    return m_content->dataSource();
}

void QAUINetworksWindowController::setDataSource(MenuControllerDataSource *dataSource)
{
    m_content->setDataSource(dataSource);
}

MenuControllerDelegate *QAUINetworksWindowController::delegate() const
{
    return m_content->delegate();
}

void QAUINetworksWindowController::setDelegate(MenuControllerDelegate *delegate)
{
    m_content->setDelegate(delegate);
}

void QAUINetworksWindowController::select(const QAUISelectableRow &parentView)
{
    // The old row is cleared before the new one is set, so passing the same row again leaves it
    // selected.
    m_parentView.setSelected(false);
    if (parentView.isValid())
        parentView.setSelected(true);
    m_parentView = parentView;
}

void QAUINetworksWindowController::update(QAUINetworkGroupsViewItem networkItemType)
{
    // The group stays stored after close(), so it names the open submenu only together with
    // isVisible().
    m_networkItemType = networkItemType;
    m_content->configure(networkItemType);
}

void QAUINetworksWindowController::close()
{
    if (m_window) {
        // The activation goes back to the panel rather than to no window.
        const bool wasActive = m_window->isActiveWindow();
        m_window->hide();
        if (wasActive && m_window->parentWidget())
            m_window->parentWidget()->activateWindow();
    }
    // Runs even when the window is gone, so the group row does not stay drawn as selected.
    select(QAUISelectableRow());
}

bool QAUINetworksWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}
