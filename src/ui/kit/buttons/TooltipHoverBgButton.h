#pragma once

#include "ui/kit/buttons/BgTooltipButton.h"
#include "ui/kit/buttons/HoverableBgButton.h"

// A hover button with a background and a tooltip.
class TooltipHoverBgButton : public BgTooltipButton<HoverableBgButton>
{
    Q_OBJECT

public:
    using BgTooltipButton<HoverableBgButton>::BgTooltipButton;
};
