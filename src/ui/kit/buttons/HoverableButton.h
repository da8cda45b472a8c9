#pragma once

#include "ui/kit/buttons/TintedImageButton.h"

#include <QCursor>

// A button that is highlighted while the pointer is over it: entering highlights it when it is
// enabled and no modal popover is open; leaving always clears it. While highlighted it shows
// its cursor (the pointing hand unless changed). hoverColor and defaultColor are for subclasses.
class HoverableButton : public TintedImageButton
{
    Q_OBJECT
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor)
    Q_PROPERTY(QColor defaultColor READ defaultColor WRITE setDefaultColor)

public:
    explicit HoverableButton(QWidget *parent = nullptr);

    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor &color) { m_hoverColor = color; }
    QColor defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QColor &color) { m_defaultColor = color; }

    bool highlight() const { return m_highlight; }
    // Stores (equal or not), repaints, then highlightDidChange().
    virtual void setHighlight(bool highlight);

    QCursor hoverCursor() const { return m_cursor; }
    void setHoverCursor(const QCursor &cursor) { m_cursor = cursor; }

Q_SIGNALS:
    void highlightChanged(bool highlight);

protected:
    // The button follows the pointer over its whole area.
    virtual void setupTrackingArea();
    // Shows the hover cursor while highlighted, the arrow otherwise.
    virtual void highlightDidChange();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_hoverColor = Qt::transparent;
    QColor m_defaultColor = Qt::transparent;
    bool m_highlight = false;
    QCursor m_cursor = QCursor(Qt::PointingHandCursor);
};
