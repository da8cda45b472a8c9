/*
 * Presents a switch to assistive technology as a check box. The factory wraps each NSSwitchCustom
 * that Qt asks about, state is read from the control on every query, and actions go back through
 * toggleByUser(), so they behave like a click.
 */
#include "ui/kit/controls/SwitchAccessible.h"

#include "ui/kit/controls/NSSwitchCustom.h"

namespace {

QAccessibleInterface *switchFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<NSSwitchCustom *>(object))
        return new SwitchAccessible(control);
    // Null tells Qt that this factory does not handle the object, so it can try others.
    return nullptr;
}

} // namespace

SwitchAccessible::SwitchAccessible(NSSwitchCustom *control)
    : QAccessibleWidget(control, QAccessible::CheckBox)
{
}

void SwitchAccessible::installFactory()
{
    // Every switch calls this from its constructor; the static local makes the installation happen
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

NSSwitchCustom *SwitchAccessible::control() const
{
    // The cast holds because the constructor accepts only an NSSwitchCustom.
    return static_cast<NSSwitchCustom *>(widget());
}

QAccessible::State SwitchAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = control()->on();
    return state;
}

QStringList SwitchAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Toggle is listed first, and only while the switch is enabled.
    if (control()->isEnabled())
        names.prepend(toggleAction());
    return names;
}

void SwitchAccessible::doAction(const QString &actionName)
{
    // Press is accepted as a synonym for toggle. On a disabled switch either one ends in
    // clickedWithClick(), which returns without a change.
    if (actionName == toggleAction() || actionName == pressAction()) {
        control()->toggleByUser();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList SwitchAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == toggleAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
