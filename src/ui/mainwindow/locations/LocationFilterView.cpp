/*
 * Shows up to three filter buttons in a row and keeps one of them selected. setup() stores the
 * offered filters and hands them to the buttons by position; a click comes back through
 * onFilterButtonClick(), which finds the filter, reselects and tells the delegate. Until setup()
 * gets a non-empty list, both select() and clicks do nothing.
 */
#include "ui/mainwindow/locations/LocationFilterView.h"

#include <QHBoxLayout>

LocationFilterView::LocationFilterView(QWidget *parent) : QWidget(parent)
{
    m_privateFilterButton = new FilterButton(this);
    m_publicFilterButton = new FilterButton(this);
    m_favoritesFilterButton = new FilterButton(this);
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_privateFilterButton);
    stack->addWidget(m_publicFilterButton);
    stack->addWidget(m_favoritesFilterButton);
    stack->addStretch(1);
}

void LocationFilterView::setup(const QList<LocationFilterType> &availableFilters, LocationFilterType selected)
{
    // Must run before the list is cut below, because the cut takes its length from
    // m_buttonsCollection, which is empty until then.
    setupButtons();
    if (availableFilters.isEmpty())
        return;
    // Keeps as many filters as there are buttons: of five given, the first three stay. An empty
    // list has already returned, leaving any earlier filters in place.
    m_availableFilters = availableFilters.mid(0, m_buttonsCollection.size());
    showAllButtons();
    select(selected);
}

void LocationFilterView::setupButtons()
{
    for (FilterButton *button : {m_privateFilterButton, m_publicFilterButton, m_favoritesFilterButton})
        button->setDelegate(this);
    m_buttonsCollection = {m_privateFilterButton, m_publicFilterButton, m_favoritesFilterButton};
}

void LocationFilterView::showAllButtons()
{
    for (FilterButton *button : std::as_const(m_buttonsCollection))
        button->show();
}

// Reconfigures every button, so the old selection is cleared in the same pass. A filter that isn't
// in the list leaves no button selected. The delegate is not told.
void LocationFilterView::select(LocationFilterType filter)
{
    if (!m_availableFilters)
        return;
    const QList<LocationFilterType> &available = *m_availableFilters;
    for (int i = 0; i < m_buttonsCollection.size(); ++i) {
        FilterButton *button = m_buttonsCollection.at(i);
        // With two filters, buttons 0 and 1 are shown and configured, and button 2 is hidden.
        if (i < available.size()) {
            button->show();
            button->configure(LocationFilterTypes::toLink(available.at(i)), available.at(i) == filter);
        } else {
            button->hide();
        }
    }
}

void LocationFilterView::onFilterButtonClick(FilterButton *button)
{
    if (!m_availableFilters || m_availableFilters->isEmpty() || !button || !button->filter())
        return;
    const auto linkFilter = *button->filter();
    for (LocationFilterType type : std::as_const(*m_availableFilters)) {
        if (LocationFilterTypes::toLink(type) == linkFilter) {
            // The bar is updated before the delegate hears of it, so a handler already sees the
            // new selection. Clicking the selected filter again reports it again.
            select(type);
            if (m_delegate)
                m_delegate->didSelectFilter(type);
            return;
        }
    }
}
