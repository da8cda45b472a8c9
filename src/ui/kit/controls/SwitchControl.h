#pragma once

#include "ui/kit/controls/NSSwitchCustom.h"

// The switch of the settings rows: distinct colours while disabled, and the colours follow
// the enabled state at once.
class SwitchControl : public NSSwitchCustom
{
    Q_OBJECT

public:
    explicit SwitchControl(QWidget *parent = nullptr);

    QColor disabledOnColor() const { return m_disabledOnColor; }
    void setDisabledOnColor(const QColor &color) { m_disabledOnColor = color; }
    QColor disabledOffColor() const { return m_disabledOffColor; }
    void setDisabledOffColor(const QColor &color) { m_disabledOffColor = color; }
    // The animated flag of the last setOn().
    bool isAnimated() const { return m_isAnimated; }

    void setOn(bool on, bool animated) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QColor m_disabledOnColor;
    QColor m_disabledOffColor;
    bool m_isAnimated = false;
};
