#pragma once

#include "ui/mainwindow/locations/FilterButton.h"
#include "ui/mainwindow/locations/LocationFilterType.h"

#include <QList>
#include <QWidget>

#include <optional>

class LocationFilterViewDelegate
{
public:
    virtual ~LocationFilterViewDelegate() = default;
    virtual void didSelectFilter(LocationFilterType filter) = 0;
};

// A bar of up to three filter buttons, one selected; reports the chosen filter. Inert until set up
// with a non-empty list. Filters go to the buttons by position: private, public, favourites.
class LocationFilterView : public QWidget, public FilterButtonDelegate
{
    Q_OBJECT

public:
    explicit LocationFilterView(QWidget *parent = nullptr);

    void setDelegate(LocationFilterViewDelegate *delegate) { m_delegate = delegate; }
    void setup(const QList<LocationFilterType> &availableFilters, LocationFilterType selected);
    void select(LocationFilterType filter);

    FilterButton *privateFilterButton() const { return m_privateFilterButton; }
    FilterButton *publicFilterButton() const { return m_publicFilterButton; }
    FilterButton *favoritesFilterButton() const { return m_favoritesFilterButton; }
    const std::optional<QList<LocationFilterType>> &availableFilters() const { return m_availableFilters; }

    void onFilterButtonClick(FilterButton *button) override;

private:
    void setupButtons();
    void showAllButtons();

    FilterButton *m_privateFilterButton = nullptr;
    FilterButton *m_publicFilterButton = nullptr;
    FilterButton *m_favoritesFilterButton = nullptr;
    LocationFilterViewDelegate *m_delegate = nullptr;
    std::optional<QList<LocationFilterType>> m_availableFilters;
    QList<FilterButton *> m_buttonsCollection;
};
