#pragma once

#include "ui/kit/views/NSViewLayerBacked.h"

// Background of a search field: its border takes hoverColor while the pointer is over it
// or the field has the focus, defaultColor otherwise. The border follows the focus at the
// next pointer entry or exit; a focus change clears the fill at once.
class NSSearchViewLayerBacked : public NSViewLayerBacked
{
    Q_OBJECT
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor)
    Q_PROPERTY(QColor defaultColor READ defaultColor WRITE setDefaultColor)

public:
    explicit NSSearchViewLayerBacked(QWidget *parent = nullptr);

    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor &color) { m_hoverColor = color; }
    QColor defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QColor &color) { m_defaultColor = color; }

    bool onFocus() const { return m_onFocus; }
    // Set by the search bar whenever its field gains or loses the focus.
    void setOnFocus(bool focused);

    bool highlight() const { return m_highlight; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateBorderColor();

    QColor m_hoverColor = Qt::transparent;
    QColor m_defaultColor = Qt::white;
    bool m_onFocus = false;
    bool m_highlight = false;
};
