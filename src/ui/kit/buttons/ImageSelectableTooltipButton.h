#pragma once

#include "ui/kit/buttons/BgTooltipButton.h"
#include "ui/kit/buttons/ImageSelectableButton.h"

#include <algorithm>

// A tab button of the main window's menu bar, naming its tab in a tooltip.
class ImageSelectableTooltipButton : public BgTooltipButton<ImageSelectableButton>
{
    Q_OBJECT

public:
    using BgTooltipButton<ImageSelectableButton>::BgTooltipButton;

    // Names the tab: a tooltip 80 points wide without text, else 40 + 8 per character, at most 300.
    void setTabTooltip(const QString &text)
    {
        setPopoverMessage(text, text.isEmpty() ? 80.0 : std::min(300.0, 40.0 + 8.0 * text.size()));
    }
};
