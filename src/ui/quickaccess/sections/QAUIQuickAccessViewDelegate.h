#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

// Receives a location chosen in the quick-access window's sections.
class QAUIQuickAccessViewDelegate
{
public:
    virtual ~QAUIQuickAccessViewDelegate() = default;
    virtual void didSelectNetwork(const ZQNetworkItem &network) = 0;
};
