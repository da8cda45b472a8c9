#pragma once

#include "ui/kit/tables/HoverableTableView.h"

// The table of the networks submenu: no row stays hovered after a click.
class HoverableSubmenuTableView : public HoverableTableView
{
    Q_OBJECT

public:
    using HoverableTableView::HoverableTableView;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        HoverableTableView::mousePressEvent(event);
        resetHover();
    }
};
