#pragma once

#include "ui/kit/views/NSViewLayerBacked.h"

// A layer-backed view under its own class name; no behaviour of its own.
class NSViewLayerBackedInFocus : public NSViewLayerBacked
{
    Q_OBJECT

public:
    using NSViewLayerBacked::NSViewLayerBacked;
};
