#pragma once

#include "ui/mainwindow/locations/LocationsListDecisions.h"

#include <QWidget>

class EmptyNetworksView;
class LocationsListView;
class NetworkSearchBarView;
class QLabel;
class QVBoxLayout;

// The locations tab's widgets: the title, the search bar and the list in one container, and the
// empty-state panel that takes the list's place.
class LocationsPageView : public QWidget
{
    Q_OBJECT

public:
    LocationsPageView(NetworkSearchBarView *searchBar, LocationsListView *list, EmptyNetworksView *emptyView,
                      QWidget *parent = nullptr);

    QLabel *networkTitleField() const { return m_networkTitleField; }
    QWidget *controllerContainerView() const { return m_controllerContainerView; }
    NetworkSearchBarView *searchBarView() const { return m_searchBarView; }
    LocationsListView *networksTableView() const { return m_networksTableView; }
    EmptyNetworksView *emptyNetworksView() const { return m_emptyNetworksView; }

    // Shows the list, or the empty panel for the other contents (the search bar stays for "not found").
    void showContent(locations::PageContent content);
    locations::PageContent content() const { return m_content; }

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_networkTitleField = nullptr;
    QWidget *m_controllerContainerView = nullptr;
    NetworkSearchBarView *m_searchBarView = nullptr;
    LocationsListView *m_networksTableView = nullptr;
    EmptyNetworksView *m_emptyNetworksView = nullptr;
    locations::PageContent m_content = locations::PageContent::list;
};
