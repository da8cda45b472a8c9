/*
 * Paints a disabled switch in its own two colours. setOn() lets the base class update first and
 * then overrides the background; changeEvent() runs setOn() again when the enabled state flips.
 */
#include "ui/kit/controls/SwitchControl.h"

#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QEvent>

SwitchControl::SwitchControl(QWidget *parent)
    : NSSwitchCustom(parent), m_disabledOnColor(NSColor::fromHex(QStringLiteral("#2B7BFA80"))),
      m_disabledOffColor(NSColor::fromHex(QStringLiteral("#0E367680")))
{
}

void SwitchControl::setOn(bool on, bool animated)
{
    m_isAnimated = animated;
    const bool enabled = isEnabled();
    NSSwitchCustom::setOn(on, animated);
    // Comes after the base call so that the disabled colour is the last one written here.
    if (!enabled)
        backgroundView()->setBgColor(on ? m_disabledOnColor : m_disabledOffColor);
}

void SwitchControl::changeEvent(QEvent *event)
{
    NSSwitchCustom::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setOn(on(), m_isAnimated);
}
