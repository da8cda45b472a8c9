#pragma once

#include "view/components/buttons/BgTooltipButton.h"
#include "view/components/buttons/HoverableBgButton.h"

// A hover button with a background and a tooltip.
class TooltipHoverBgButton : public BgTooltipButton<HoverableBgButton>
{
    Q_OBJECT

public:
    using BgTooltipButton<HoverableBgButton>::BgTooltipButton;
};
