#include "ui/quickaccess/QAUINetworksWindowController.h"

#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"

QAUINetworksWindowController::QAUINetworksWindowController(const ViewContext &context, QWidget *parentWindow)
    : m_window(new QAUIPanelWindow(parentWindow)), m_content(new QAUINetworksSubViewController(context))
{
    m_window->setObjectName(QStringLiteral("QAUINetworksWindow"));
    m_window->setWindowTitle(QStringLiteral("Locations"));
    m_window->setContentView(m_content);
    m_window->cancelOperation = [this] { close(); };
}

QAUINetworksWindowController::~QAUINetworksWindowController()
{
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
    m_parentView.setSelected(false);
    if (parentView.isValid())
        parentView.setSelected(true);
    m_parentView = parentView;
}

void QAUINetworksWindowController::update(QAUINetworkGroupsViewItem networkItemType)
{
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
    select(QAUISelectableRow());
}

bool QAUINetworksWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}
