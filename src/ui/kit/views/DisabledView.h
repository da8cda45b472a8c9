#pragma once

#include "ui/kit/views/NSViewLayerBacked.h"

// An overlay that swallows mouse presses, drags and releases and always shows the arrow cursor.
class DisabledView : public NSViewLayerBacked
{
    Q_OBJECT

public:
    explicit DisabledView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
