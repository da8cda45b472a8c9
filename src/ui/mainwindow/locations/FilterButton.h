/*
 * Declares a clickable filter widget and the interface through which it reports clicks. The
 * callback hands over the button itself, so one delegate can serve several buttons and read the
 * chosen filter from filter().
 */
#pragma once

#include "platform/daemonlink/types/ZQNetworksModel.h"

#include <QWidget>

#include <optional>

class FilterButton;
class QPushButton;

class FilterButtonDelegate
{
public:
    virtual ~FilterButtonDelegate() = default;
    virtual void onFilterButtonClick(FilterButton *button) = 0;
};

// One tab-like button of the location filter: a title, underlined while selected.
class FilterButton : public QWidget
{
    Q_OBJECT

public:
    explicit FilterButton(QWidget *parent = nullptr);

    static QColor selectedColor();     // "#6af4f8"
    static QColor selectedViewColor(); // "#6af4f8"
    static QColor unselectedColor();   // "#dde6f2"

    void configure(ZQLocationFilterType filter, bool isSelected);
    std::optional<ZQLocationFilterType> filter() const { return m_filter; }
    void setDelegate(FilterButtonDelegate *delegate) { m_delegate = delegate; }

    QPushButton *filterButton() const { return m_filterButton; }
    QWidget *bottomView() const { return m_bottomView; }
    QColor titleColor() const;

private:
    void filterButtonTap();

    QPushButton *m_filterButton = nullptr;
    QWidget *m_bottomView = nullptr;
    // Empty until a filter is assigned; LocationFilterView ignores a click from a button that has
    // none.
    std::optional<ZQLocationFilterType> m_filter;
    // Not owned: a plain pointer, so the delegate must stay alive or be replaced while clicks can
    // still arrive.
    FilterButtonDelegate *m_delegate = nullptr;
};
