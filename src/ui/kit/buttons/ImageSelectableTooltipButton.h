#pragma once

#include "ui/kit/buttons/BgTooltipButton.h"
#include "ui/kit/buttons/ImageSelectableButton.h"

// A tab button of the main window's menu bar, naming its tab in a tooltip.
class ImageSelectableTooltipButton : public BgTooltipButton<ImageSelectableButton>
{
    Q_OBJECT

public:
    using BgTooltipButton<ImageSelectableButton>::BgTooltipButton;
};
