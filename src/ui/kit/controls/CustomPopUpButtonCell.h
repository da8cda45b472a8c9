#pragma once

#include <QProxyStyle>
#include <QRect>

// Style for a pop-up button (QComboBox): the title starts 12 points further right and the
// border and background end 12 points earlier on the right.
class CustomPopUpButtonCell : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kOffset = 12;

    using QProxyStyle::QProxyStyle;

    static QRect titleRect(const QRect &frame) { return frame.adjusted(kOffset, 0, 0, 0); }
    static QRect borderRect(const QRect &frame) { return frame.adjusted(0, 0, -kOffset, 0); }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
