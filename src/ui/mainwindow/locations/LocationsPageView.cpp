/*
 * Arranges the locations page and switches it between the list and an empty-state panel. The title
 * stands above a container with the search bar and the list, and the panel is a sibling of that
 * container. showContent() makes the switch by hiding, showing and stretching these parts, so each
 * case must undo what another may have left behind.
 */
#include "ui/mainwindow/locations/LocationsPageView.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/mainwindow/locations/EmptyNetworksView.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"

#include <QLabel>
#include <QVBoxLayout>

// The three views are created by the caller and must not be null, as they are used at once. Adding
// them to the layouts makes them children of this page's widgets, which then own them.
LocationsPageView::LocationsPageView(NetworkSearchBarView *searchBar, LocationsListView *list,
                                     EmptyNetworksView *emptyView, QWidget *parent)
    : QWidget(parent), m_searchBarView(searchBar), m_networksTableView(list), m_emptyNetworksView(emptyView)
{
    setObjectName(QStringLiteral("locationsPage"));
    m_networkTitleField = new QLabel(this);
    m_networkTitleField->setObjectName(QStringLiteral("networkTitleField"));
    m_networkTitleField->setFont(FontConstants::interMedium(22));
    QPalette title = m_networkTitleField->palette();
    title.setColor(QPalette::WindowText, Qt::white);
    m_networkTitleField->setPalette(title);

    m_controllerContainerView = new QWidget(this);
    m_controllerContainerView->setObjectName(QStringLiteral("controllerContainerView"));
    auto *container = new QVBoxLayout(m_controllerContainerView);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(12);
    container->addWidget(m_searchBarView);
    // Only the list stretches, so the search bar keeps its own height.
    container->addWidget(m_networksTableView, 1);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 16, 8);
    m_layout->setSpacing(16);
    m_layout->addWidget(m_networkTitleField);
    m_layout->addWidget(m_controllerContainerView, 1);
    m_layout->addWidget(m_emptyNetworksView, 1);
    // Matches the initial m_content, which is the list.
    m_emptyNetworksView->hide();
    // Done after both widgets are in the page, since Qt needs them in the same window to set the
    // tab order.
    setTabOrder(m_searchBarView->searchField(), m_networksTableView);
}

void LocationsPageView::showContent(locations::PageContent content)
{
    using locations::PageContent;
    m_content = content;
    switch (content) {
    case PageContent::list:
        // Restores the stretch that notFound sets to 0; otherwise the list would not get the spare
        // height back.
        m_layout->setStretchFactor(m_controllerContainerView, 1);
        m_emptyNetworksView->hide();
        // The list is hidden on its own by notFound, so showing the container alone would not
        // bring it back.
        m_networksTableView->show();
        m_controllerContainerView->show();
        return;
    case PageContent::notFound:
        // The search bar stays on top; the panel takes the list's room.
        m_layout->setStretchFactor(m_controllerContainerView, 0);
        m_emptyNetworksView->configure(EmptyNetworksViewState::notFound);
        // Only the list is hidden, not the container, so the user can still edit the search text
        // that found nothing.
        m_networksTableView->hide();
        m_controllerContainerView->show();
        m_emptyNetworksView->show();
        return;
    case PageContent::noAccess:
    case PageContent::forcedUpdate:
        m_emptyNetworksView->configure(content == PageContent::noAccess
                                           ? EmptyNetworksViewState::noAccess
                                           : EmptyNetworksViewState::forcedUpdateAvailable);
        // Hides the search bar and the list together, leaving the title and the panel. The list's
        // own visibility is untouched, which is why the list case shows both.
        m_controllerContainerView->hide();
        m_emptyNetworksView->show();
        return;
    }
}
