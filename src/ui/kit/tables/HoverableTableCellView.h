#pragma once

// What a hover table asks of the cell in column 0 of a row.
class HoverableTableCellView
{
public:
    virtual ~HoverableTableCellView() = default;
    virtual void highlightCell() = 0;
    virtual void unhighlightCell() = 0;
};
